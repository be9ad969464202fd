/*
 * Derives the phone's content, preference and log paths from one folder, and unpacks into the same
 * content path the run options name, so the two cannot disagree.
 */
#include "app/phone_start.h"

namespace leaprun {

RunOptions phoneRunOptions(const std::filesystem::path& filesDir) {
    RunOptions o;
    o.contentDir = (filesDir / "content").string();
    o.prefsFile = (filesDir / "prefs.sqlite").string();
    o.logFile = (filesDir / "leaprun.log").string();
    return o;
}

bool preparePhoneContent(const std::filesystem::path& filesDir, const ContentUnpacker& unpacker, std::string& error) {
    return unpacker.unpack(phoneRunOptions(filesDir).contentDir, error);
}

}  // namespace leaprun
