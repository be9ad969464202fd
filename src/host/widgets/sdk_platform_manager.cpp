#include "host/widgets/sdk_platform_manager.h"

namespace leaprun {

SDKPlatformManager* SDKPlatformManager::_instance = nullptr;

SDKPlatformManager& SDKPlatformManager::getInstance() {
    if (!_instance) _instance = new SDKPlatformManager();  // lives as long as the process, as a singleton should
    return *_instance;
}

}  // namespace leaprun
