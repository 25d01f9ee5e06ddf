// foundation/flavour.h
// Which flavour of the toolset this build is: the console programs or their Windows forms. The
// build option QUR_WINDOWS_VARIANT sets it; this is the one place that reads it, and every
// difference of the flavour is ordinary code on this constant, so both builds compile all of it.
#pragma once

namespace qur {

#if QUR_WINDOWS_VARIANT
inline constexpr bool WindowsFlavour = true;
#else
inline constexpr bool WindowsFlavour = false;
#endif

}  // namespace qur
