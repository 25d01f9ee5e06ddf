// illustrator/grsvg.cpp
#include "illustrator/grsvg.h"

#include "foundation/util.h"

namespace qur {
namespace {

// Builds the SVG text for a list of drawing items. SvgLines writes the header and a background
// rectangle, then passes each item to Element, which assembles one tag from Attr pieces and a
// colour string. Label text goes through XmlEscape on the way; attribute values do not, as they
// are numbers, colours and fixed words. Nothing is kept between calls.
void AppendHex2(std::string& out, unsigned value) {
  const char* digits = "0123456789abcdef";
  out += digits[(value >> 4) & 15U];
  out += digits[value & 15U];
}

std::string Attr(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + value + "\"";
}

std::string Attr(const char* name, int value) { return Attr(name, IntToStr(value)); }

// Gives "#rrggbb" with two digits for each component, so a component of 7 becomes "07".
std::string Colour(std::int16_t colour, bool inverse) {
  const GrRgb c = GrPaletteColour(colour, inverse);
  std::string text = "#";
  AppendHex2(text, c.r);
  AppendHex2(text, c.g);
  AppendHex2(text, c.b);
  return text;
}

// Indexed by the item's horizontal setting: the text starts at, is centred on or ends at x.
constexpr const char* Anchors[] = {"start", "middle", "end"};
// Indexed by the vertical setting: 0 puts the text above the point, 1 centres it and 2 hangs it
// below, as the window's text drawing does.
constexpr const char* Baselines[] = {"text-after-edge", "central", "text-before-edge"};

std::string Element(const GrItem& item, bool inverse) {
  const std::string colour = Colour(item.colour, inverse);
  // The index is the item's own, whatever inverse does to the real colour.
  const std::string index = Attr("data-c", item.colour);
  switch (item.kind) {
    case GrKind::Line:
      return "<line" + Attr("x1", item.x1) + Attr("y1", item.y1) + Attr("x2", item.x2) + Attr("y2", item.y2) +
             Attr("stroke", colour) + Attr("stroke-width", item.width) + index + "/>";
    case GrKind::Circle:
      return "<circle" + Attr("cx", item.x1) + Attr("cy", item.y1) + Attr("r", item.radius) +
             Attr("fill", "none") + Attr("stroke", colour) + Attr("stroke-width", item.width) + index + "/>";
    case GrKind::Text:
      return "<text" + Attr("x", item.x1) + Attr("y", item.y1) + Attr("fill", colour) +
             Attr("font-family", "monospace") + Attr("font-size", 8) +
             Attr("text-anchor", Anchors[item.horizontal % 3]) +
             Attr("dominant-baseline", Baselines[item.vertical % 3]) + index + ">" + XmlEscape(item.text) +
             "</text>";
  }
  // Reached only for a kind outside the three cases; the item then becomes an empty line.
  return "";
}

}  // namespace

void grsvg_Init() {}

std::string XmlEscape(const std::string& text) {
  std::string out;
  for (char ch : text) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and fail the test
    // below. Byte 0xE9 comes out as "&#xe9;".
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // The document is declared UTF-8; a byte above 127 of a label stands for its Latin-1 character.
        if (c >= 0x80) {
          out += "&#x";
          AppendHex2(out, c);
          out += ';';
        } else {
          out += ch;
        }
    }
  }
  return out;
}

std::vector<std::string> SvgLines(const std::vector<GrItem>& items, bool inverse) {
  std::vector<std::string> lines;
  const std::string w = IntToStr(GrScreenWidth);
  const std::string h = IntToStr(GrScreenHeight);
  lines.push_back("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  lines.push_back("<svg xmlns=\"http://www.w3.org/2000/svg\"" + Attr("width", w) + Attr("height", h) +
                  Attr("viewBox", "0 0 " + w + " " + h) + ">");
  // SVG paints in document order, so the background has to precede the items. Three items give
  // seven lines in all, with the closing tag.
  lines.push_back("<rect" + Attr("width", w) + Attr("height", h) + Attr("fill", Colour(0, inverse)) + "/>");
  for (const GrItem& item : items) lines.push_back(Element(item, inverse));
  lines.push_back("</svg>");
  return lines;
}

}  // namespace qur
