// illustrator/objects/objects.h
// Start-up of the object layer: the foundation first, then the stream registry.
#pragma once

namespace qur {

void objects_Init();

}  // namespace qur
