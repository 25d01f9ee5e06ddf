// illustrator/illustrator.h
// Start-up of the illustrator folder: the picture library and the lts folder first, then every module
// here after those it uses. The drawing back end that the build links (grlow.h) is dropped before all.
#pragma once

namespace qur {

void illustrator_Init();

}  // namespace qur
