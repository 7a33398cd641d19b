#pragma once
// The rules of an SVG file's <style> elements that the reader applies: simple selectors (a type, .class,
// #id, one type with classes and an id combined, or *), grouped by commas. Other selectors (descendants,
// attributes, pseudo-classes), at-rules and !important are left out, as a style sheet leaves out what it
// cannot read.
//
// The cascade the reader builds from it: presentation attributes, then the matching rules from the
// lowest specificity up (source order among equals), then the style attribute.

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hostsim {

using DeclarationSink = std::function<void(const std::string& name, const std::string& value)>;

// An element or attribute name without its namespace prefix ("svg:rect" is "rect").
std::string_view LocalName(const char* name);

// Splits "a: b; c: d" into names in lower case and trimmed values, without "!important".
void ParseDeclarations(std::string_view text, const DeclarationSink& put);

class SvgStyleSheet {
 public:
  // Reads every style element of the document.
  void Read(const pugi::xml_document& xml);

  // Hands the declarations of the rules that match the element to `put`, in cascade order. False
  // once the file has used up its budget of selector tests (a sheet made to be slow).
  bool Apply(const pugi::xml_node& n, const DeclarationSink& put);

 private:
  struct Selector {
    std::string type;  // empty: any
    std::string id;
    std::vector<std::string> classes;
    int32_t specificity = 0;
  };
  struct Rule {
    std::vector<Selector> selectors;
    std::vector<std::pair<std::string, std::string>> declarations;
  };

  void AddRule(std::string_view selectors, std::string_view declarations);
  static bool Matches(const Selector& s, std::string_view type, std::string_view id,
                      const std::vector<std::string>& classes);

  std::vector<Rule> rules_;
  // Rules by the id, class or type their selectors need; universal selectors go to "*".
  std::map<std::string, std::vector<std::size_t>, std::less<>> byId_, byClass_, byType_;
  std::int64_t budget_ = 2'000'000;
};

}  // namespace hostsim
