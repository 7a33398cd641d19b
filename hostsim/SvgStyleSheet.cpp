/*
 * Turns the text of an SVG's style elements into a list of rules and hands an element the
 * declarations that apply to it. Read collects and cuts up the text, and AddRule parses each rule
 * and files its index under one key per selector. Apply gathers candidates by the element's id,
 * classes and type, tests them, and emits the matches. Read has to run first, because with no
 * rules Apply succeeds without emitting anything.
 */
#include "SvgStyleSheet.h"

#include <algorithm>

#include "TextUtil.h"

namespace hostsim {

// The result points into the caller's buffer, so it is valid only as long as that name is.
std::string_view LocalName(const char* name) {
  std::string_view n(name);
  const std::size_t colon = n.rfind(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

namespace {

// More rules than any drawing's sheet has; the rest of a bigger one is left out.
constexpr std::size_t kMaxRules = 10000;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNameChar(char c) {
  // Bytes from 0x80 up count as name characters, so UTF-8 names stay in one piece; the cast is
  // needed where char is signed.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

std::string WithoutComments(std::string_view css) {
  std::string out;
  std::size_t pos = 0;
  while (pos < css.size()) {
    const std::size_t open = css.find("/*", pos);
    if (open == std::string_view::npos) {
      out.append(css.substr(pos));
      break;
    }
    out.append(css.substr(pos, open - pos));
    const std::size_t close = css.find("*/", open + 2);
    if (close == std::string_view::npos) break;
    // The blank keeps the words on both sides of a comment from running together.
    out += ' ';
    pos = close + 2;
  }
  return out;
}

// The end of the block that opens at `open` (just past its closing brace), braces nested.
std::size_t BlockEnd(std::string_view css, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < css.size(); ++i) {
    if (css[i] == '{') ++depth;
    if (css[i] == '}' && --depth == 0) return i + 1;
  }
  return css.size();
}

std::vector<std::string> ClassesOf(const pugi::xml_node& n) {
  std::vector<std::string> out;
  const std::string_view text = n.attribute("class").value();
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    std::size_t end = pos;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    // Trailing blanks leave end equal to pos, which would otherwise add an empty class.
    if (end > pos) out.emplace_back(text.substr(pos, end - pos));
    pos = end;
  }
  return out;
}

}  // namespace

void ParseDeclarations(std::string_view text, const DeclarationSink& put) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(';', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view decl = text.substr(pos, end - pos);
    // Only the first colon splits, so a value may hold more of them; a piece without a colon is
    // skipped.
    const std::size_t colon = decl.find(':');
    if (colon != std::string_view::npos) {
      std::string value = plat::TrimBlanks(decl.substr(colon + 1));
      // The search uses a lower-case copy, but the cut is made in the original, so the value keeps
      // its case.
      const std::size_t important = plat::ToLowerAscii(value).find("!important");
      if (important != std::string::npos) value = plat::TrimBlanks(std::string_view(value).substr(0, important));
      put(plat::ToLowerAscii(plat::TrimBlanks(decl.substr(0, colon))), value);
    }
    pos = end + 1;
  }
}

void SvgStyleSheet::Read(const pugi::xml_document& xml) {
  struct Walker : pugi::xml_tree_walker {
    std::string css;
    bool for_each(pugi::xml_node& n) override {
      if (n.type() == pugi::node_element && LocalName(n.name()) == "style")
        for (const pugi::xml_node& c : n.children())
          if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) css.append(c.value()).append("\n");
      return true;
    }
  } walker;
  // traverse is not a const method, so it is called on a copy of the node handle, which refers to
  // the same tree.
  pugi::xml_node top = xml;
  top.traverse(walker);
  const std::string css = WithoutComments(walker.css);
  const std::string_view all(css);
  std::size_t pos = 0;
  while (pos < all.size() && rules_.size() < kMaxRules) {
    const std::size_t start = all.find_first_not_of(" \t\r\n", pos);
    if (start == std::string_view::npos) break;
    const std::size_t open = all.find('{', start);
    if (all[start] == '@') {  // an at-rule: a statement up to ';' or a whole block
      // npos is the largest value, so a missing ';' never compares as smaller. "@import x; a{}"
      // skips just the statement, while "@media p { a { fill: red; } }" meets the brace first and
      // skips the whole block.
      const std::size_t semicolon = all.find(';', start);
      pos = semicolon < open ? semicolon + 1 : (open == std::string_view::npos ? all.size() : BlockEnd(all, open));
      continue;
    }
    if (open == std::string_view::npos) break;
    const std::size_t end = BlockEnd(all, open);
    // The length leaves out both braces: in "a{b:c}" open is 1 and end is 6, which gives 3
    // characters. The max keeps the unsigned subtraction from wrapping when the opening brace ends
    // the text.
    AddRule(all.substr(start, open - start), all.substr(open + 1, std::max(end, open + 2) - open - 2));
    pos = end;
  }
}

void SvgStyleSheet::AddRule(std::string_view selectors, std::string_view declarations) {
  if (declarations.find('{') != std::string_view::npos) return;  // nested blocks: not a plain rule
  Rule rule;
  std::size_t pos = 0;
  // The test is <= so that the piece after a trailing comma is visited too; it is empty and gets
  // rejected.
  while (pos <= selectors.size()) {
    std::size_t end = selectors.find(',', pos);
    if (end == std::string_view::npos) end = selectors.size();
    const std::string text = plat::TrimBlanks(selectors.substr(pos, end - pos));
    pos = end + 1;
    Selector s;
    bool ok = !text.empty();
    std::size_t i = 0;
    if (ok && text[0] == '*') {
      i = 1;
    } else {
      while (i < text.size() && IsNameChar(text[i])) s.type += text[i++];
    }
    // What follows the type must be '.' or '#' with a name, so a blank, '>' or ':' rejects the
    // selector, as does a second id. The rest of the list still counts: "a b, .c" keeps .c.
    while (ok && i < text.size()) {
      const char kind = text[i++];
      std::string name;
      while (i < text.size() && IsNameChar(text[i])) name += text[i++];
      if (name.empty() || (kind != '.' && kind != '#') || (kind == '#' && !s.id.empty())) ok = false;
      else if (kind == '.') s.classes.push_back(name);
      else s.id = name;
    }
    if (!ok) continue;  // a selector the reader does not know matches nothing
    // An id outweighs classes, and classes outweigh a type, as long as there are fewer than 100
    // classes. "rect.a.b#c" gives 10000 + 200 + 1 = 10201, and "*" gives 0.
    s.specificity = (s.id.empty() ? 0 : 10000) + static_cast<int32_t>(s.classes.size()) * 100 + (s.type.empty() ? 0 : 1);
    rule.selectors.push_back(std::move(s));
  }
  if (rule.selectors.empty()) return;
  ParseDeclarations(declarations, [&](const std::string& name, const std::string& value) {
    rule.declarations.emplace_back(name, value);
  });
  // This is the position the rule takes in the push_back below. Rules are only appended, so a
  // smaller index means earlier in the source. One key per selector is enough, because an element
  // that lacks that id, first class or type cannot match.
  const std::size_t index = rules_.size();
  for (const Selector& s : rule.selectors) {
    if (!s.id.empty()) byId_[s.id].push_back(index);
    else if (!s.classes.empty()) byClass_[s.classes.front()].push_back(index);
    else byType_[s.type.empty() ? std::string("*") : s.type].push_back(index);
  }
  rules_.push_back(std::move(rule));
}

bool SvgStyleSheet::Matches(const Selector& s, std::string_view type, std::string_view id,
                            const std::vector<std::string>& classes) {
  // An empty part sets no condition, so "*" matches every element. The element may have more
  // classes than the selector names.
  if (!s.type.empty() && s.type != type) return false;
  if (!s.id.empty() && s.id != id) return false;
  for (const std::string& c : s.classes)
    if (std::find(classes.begin(), classes.end(), c) == classes.end()) return false;
  return true;
}

bool SvgStyleSheet::Apply(const pugi::xml_node& n, const DeclarationSink& put) {
  if (rules_.empty()) return true;
  const std::string_view type = LocalName(n.name()), id = n.attribute("id").value();
  const std::vector<std::string> classes = ClassesOf(n);
  std::vector<std::size_t> candidates;
  auto add = [&](const auto& index, std::string_view key) {
    auto it = index.find(key);
    if (it != index.end()) candidates.insert(candidates.end(), it->second.begin(), it->second.end());
  };
  if (!id.empty()) add(byId_, id);
  for (const std::string& c : classes) add(byClass_, c);
  add(byType_, type);
  add(byType_, "*");
  // A rule can be found through several keys, or twice under one, as with ".a, .a.b". Sorting
  // comes first because unique drops only neighbouring duplicates.
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

  std::vector<std::pair<int32_t, std::size_t>> matched;  // (specificity, rule): the cascade's order
  for (std::size_t r : candidates) {
    // -1 stands for no match, since 0 is the real specificity of "*". A rule with several matching
    // selectors counts once, with the highest.
    int32_t best = -1;
    for (const Selector& s : rules_[r].selectors) {
      // The budget is shared by all calls on this sheet and is not refilled. Running out returns
      // before any put, so the element gets none of its rules.
      if (--budget_ < 0) return false;
      if (Matches(s, type, id, classes)) best = std::max(best, s.specificity);
    }
    if (best >= 0) matched.emplace_back(best, r);
  }
  // Pairs sort by specificity, then by index: (1, 5) comes before (100, 2), so a sink that
  // overwrites ends up with the stronger value.
  std::sort(matched.begin(), matched.end());
  for (const auto& [specificity, r] : matched)
    for (const auto& [name, value] : rules_[r].declarations) put(name, value);
  return true;
}

}  // namespace hostsim
