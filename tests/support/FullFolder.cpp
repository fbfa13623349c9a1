#include "tests/support/FullFolder.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/TempHome.h"

namespace testsupport {

FullFolder::FullFolder(size_t bytes) : path_(MakeScratchFolder("tmpfs")) {
  if (geteuid() != 0) return;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

FullFolder::~FullFolder() {
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
}

void FullFolder::Fill() const {
  const int fd = open((path_ / "padding").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::vector<char> block(4096, 'p');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  // The last partial page too.
  while (write(fd, block.data(), 1) > 0) {
  }
  close(fd);
}

}  // namespace testsupport
