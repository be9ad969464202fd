#pragma once
// The hook where a host SDK's start-up would go; the game needs none, so it does nothing.
namespace leaprun {

class SDKPlatformManager {
public:
    static SDKPlatformManager& getInstance();
    void SDKInit() {}

private:
    SDKPlatformManager() = default;
    static SDKPlatformManager* _instance;
};

}  // namespace leaprun
