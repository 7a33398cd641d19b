#pragma once
// The master shape: one object of the document that "Set Master-shape" remembers, and "Replace with
// Master-shape", which puts a copy of it centred on each selected object and deletes that object.
//
// MasterShape refers to the live page item, not to a copy of its geometry: moving or restyling the
// object in the document changes what later replacements copy, and deleting it makes the next
// replacement ask for a new master. The replacement runs in the small progress form TGM2ReplaceFm.
// The master is told from the other selected objects by its identity, so selecting it together with
// the shapes to replace leaves it where it is.

#include <cstdint>

#include "Automation.h"
#include "ProgressForm.h"

// The page item set as the master shape; empty until the first setting.
extern plat::Variant MasterShape;
// The job of the progress form: kReplaceWithMasterShape runs the replacement, other values nothing.
extern int32_t ReplaceMode;
inline constexpr int32_t kReplaceWithMasterShape = 2;

// "Set Master-shape": exactly one selected object becomes the master shape; otherwise "Select ONE
// shape!" and the previous master stays.
void SetMasterShape();
// "Replace with Master-shape": needs a selected object ("Select objects!") and a master that still
// answers ("Set master-shape!"), then runs the replacement in the progress form.
void RunReplaceWithMasterShape();
// The replacement, inside the form: for every selected object but the master, in selection order, a
// copy of the master on the current layer centred on the object's box, then the object deleted. The
// first failing host call ends it there; a copy already made for that object is deleted again, so
// every object is either replaced or left as it was. The host redraws at the end.
void ReplaceWithMasterShapeWorker();

class TGM2ReplaceFm : public TProgressForm {
  Q_OBJECT

 public:
  TGM2ReplaceFm();
  ~TGM2ReplaceFm() override;

 protected:
  void RunJob() override;
};

// The running form, else null.
extern TGM2ReplaceFm* ReplaceFm;

// The unit's start-up and clean-up: no master shape.
void InitGM2ReplaceForm();
void DoneGM2ReplaceForm();
