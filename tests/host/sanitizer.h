// Whether the tests are built with AddressSanitizer, whose allocator keeps
// freed memory aside for a while and maps shadow memory: limits on a
// process's memory and measures of it mean other things there.
#pragma once

namespace hosttest {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAsan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAsan = true;
#else
inline constexpr bool kAsan = false;
#endif
#else
inline constexpr bool kAsan = false;
#endif

}  // namespace hosttest
