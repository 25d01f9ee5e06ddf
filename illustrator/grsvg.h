// illustrator/grsvg.h
// The picture as an SVG document: one element per line in drawing order, each with its colour index
// beside its real colour. Owns nothing.
#pragma once
#include <string>
#include <vector>

#include "illustrator/gritem.h"

namespace qur {

void grsvg_Init();

std::vector<std::string> SvgLines(const std::vector<GrItem>& items, bool inverse);
std::string XmlEscape(const std::string& text);

}  // namespace qur
