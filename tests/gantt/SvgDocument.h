// An SVG document as expat reads it: the elements in document order with
// their attributes and text, enough for tests to find rows, bars and arrows.
#pragma once

#include <expat.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SvgElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  // The character data directly inside the element, as the parser decoded it.
  std::string text;
  std::size_t parent = static_cast<std::size_t>(-1);
  std::vector<std::size_t> children;

  const std::string& Attribute(const std::string& key) const {
    static const std::string absent;
    const auto found = attributes.find(key);
    return found == attributes.end() ? absent : found->second;
  }
  // True when the class attribute lists `word`.
  bool HasClass(std::string_view word) const {
    const std::string& classes = Attribute("class");
    for (std::size_t at = 0; at <= classes.size();) {
      const std::size_t end = std::min(classes.find(' ', at), classes.size());
      if (std::string_view(classes).substr(at, end - at) == word) return true;
      at = end + 1;
    }
    return false;
  }
};

struct SvgDocument {
  std::vector<SvgElement> elements;  // the root first
  std::string error;                 // the parser's complaint when not well-formed

  // Every element with this name and class word, in document order.
  std::vector<const SvgElement*> All(std::string_view name, std::string_view classWord = {}) const {
    std::vector<const SvgElement*> found;
    for (const SvgElement& element : elements) {
      if (element.name == name && (classWord.empty() || element.HasClass(classWord))) {
        found.push_back(&element);
      }
    }
    return found;
  }
  // The first child of `element` with this name, or null.
  const SvgElement* Child(const SvgElement& element, std::string_view name) const {
    for (const std::size_t child : element.children) {
      if (elements[child].name == name) return &elements[child];
    }
    return nullptr;
  }
};

// Parses `text` with expat; an empty element list and the error when it is
// not well-formed XML.
inline SvgDocument ParseSvg(const std::string& text) {
  struct Reader {
    SvgDocument document;
    std::vector<std::size_t> open;
  } reader;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &reader);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto& state = *static_cast<Reader*>(data);
        SvgElement element;
        element.name = name;
        for (std::size_t at = 0; attributes[at] != nullptr; at += 2) {
          element.attributes[attributes[at]] = attributes[at + 1];
        }
        const std::size_t index = state.document.elements.size();
        if (!state.open.empty()) {
          element.parent = state.open.back();
          state.document.elements[element.parent].children.push_back(index);
        }
        state.document.elements.push_back(std::move(element));
        state.open.push_back(index);
      },
      [](void* data, const XML_Char*) { static_cast<Reader*>(data)->open.pop_back(); });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* characters, int length) {
    auto& state = *static_cast<Reader*>(data);
    if (state.open.empty()) return;
    state.document.elements[state.open.back()].text.append(characters, static_cast<std::size_t>(length));
  });
  const bool wellFormed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
  if (!wellFormed) {
    reader.document.elements.clear();
    reader.document.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                            std::to_string(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  return reader.document;
}
