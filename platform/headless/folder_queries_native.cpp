#include "platform/folder_queries.h"

#include "platform/headless/system_stand_ins.h"
#include "platform/host_path.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// An unset variable reads as empty, which every caller here takes as no answer.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The XDG data home: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string DataHome() {
    std::string xdg = Environment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/')
        return xdg;
    std::string home = Environment("HOME");
    return home.empty() ? std::string() : home + "/.local/share";
}

} // namespace

char16_t PathSeparator() {
    return u'/';
}

std::u16string QueryExecutableFolder() {
    char link[4096];
    // readlink does not terminate its result, and a result that fills the whole buffer may be cut,
    // so a length of sizeof link or more counts as failure.
    ssize_t length = readlink("/proc/self/exe", link, sizeof link);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof link))
        return {};
    std::string path(link, static_cast<size_t>(length));
    // The folder keeps its trailing slash: /usr/bin/app gives /usr/bin/.
    size_t cut = path.rfind('/');
    if (cut == std::string::npos)
        return {};
    return WidePathFromHost(path.substr(0, cut + 1));
}

std::u16string QuerySpecialFolder(int32_t csidl) {
    std::string folder;
    if (csidl == kFolderAppData)
        folder = DataHome();
    else if (csidl == kFolderPersonal)
        folder = Environment("HOME");
    // Other csidl values leave folder empty, and a relative HOME is refused as well.
    if (folder.empty() || folder[0] != '/')
        return {};
    return WidePathFromHost(folder);
}

bool QueryFreeDiskBytes(const char16_t* path, uint64_t* bytes) {
    if (TheSystemStandIns().freeDiskBytes >= 0) {
        *bytes = static_cast<uint64_t>(TheSystemStandIns().freeDiskBytes);
        return true;
    }
    std::string hostPath = HostPathFromWide(path);
    // Available bytes are f_bavail fragments of f_frsize bytes each, the space an unprivileged
    // writer may still use.
    struct statvfs volume {};
    if (hostPath.empty() || statvfs(hostPath.c_str(), &volume) != 0)
        return false;
    *bytes = static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize;
    return true;
}
