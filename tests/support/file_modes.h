#pragma once
// Tests run as root, and root writes a 0444 file or a 0555 folder all the same. A child that
// calls obey_file_modes() first is held to the mode bits like a player's own account is.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace prowl::testing {

// Drops the capabilities that bypass file modes, from this process and from anything it runs.
// True when the process is now held to the modes (always, for an account that is not root).
inline bool obey_file_modes() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (::geteuid() != 0) return true;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps[2]{};
  if (::syscall(SYS_capget, &header, caps) != 0) return false;
  for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    // Out of the bounding set too, or a program run from here would have them back.
    if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
    const unsigned bit = 1U << (cap % 32);
    caps[cap / 32].effective &= ~bit;
    caps[cap / 32].permitted &= ~bit;
    caps[cap / 32].inheritable &= ~bit;
  }
  return ::syscall(SYS_capset, &header, caps) == 0;
#else
  return false;
#endif
}

}  // namespace prowl::testing
