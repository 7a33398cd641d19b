#pragma once
// The AI text subset that the simulated host saves and opens.
//
// A PostScript header, a prolog and a setup section, then per layer an "Lb" line and its items:
// groups as "u" ... "U", compound paths as "*u" ... "*U", paths as their colour and width lines
// followed by one path operator per line ("m", "L"/"l", "C"/"c") and a painting operator (lower case
// for a closed path, whose first point is repeated at its end). Names, clipping, other kinds of item
// and the page area travel in "%HS_" comments that other readers skip.

#include <string>
#include <string_view>

namespace hostsim {

class Document;

std::string WriteAIText(const Document& doc, int compatibility);

// Reads a file written by WriteAIText into the document's layers (the first layer is reused).
// Returns an error text, empty on success. Bad input never crashes and adds nothing half made.
std::string ReadAIText(std::string_view text, Document& doc);

}  // namespace hostsim
