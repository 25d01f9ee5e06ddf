// illustrator/illustrator.h
// Start-up of the illustrator folder: the lts folder first, then every module here after those it uses.
#pragma once

namespace qur {

void illustrator_Init();

}  // namespace qur
