#pragma once
// How the game starts on a phone. Everything it keeps lives in the app's private files folder: the
// content unpacked from the package, the preference store (so progress survives; a phone has no home
// folder for the desktop's default) and the log.
#include <filesystem>
#include <string>

#include "app/content_unpacker.h"
#include "app/run_options.h"

namespace leaprun {

// The options of a phone's windowed game over `filesDir`.
RunOptions phoneRunOptions(const std::filesystem::path& filesDir);

// Unpacks the packed content into phoneRunOptions(filesDir).contentDir when it is not there yet.
bool preparePhoneContent(const std::filesystem::path& filesDir, const ContentUnpacker& unpacker, std::string& error);

}  // namespace leaprun
