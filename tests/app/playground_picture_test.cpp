// The Playground as `leaprun --screenshot` draws it, read back pixel by pixel: the picture is not blank,
// objects land where the main camera projects them (the left-handed world is not mirrored: +x is to the
// right, +y up), the character is drawn where it stands, and a label in Chinese is drawn with its glyphs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/camera/camera_projection.h"
#include "platform/render/image.h"

#include "../support/files.h"
#include "../support/program.h"

namespace leaprun {
namespace {

namespace fs = std::filesystem;
using leaprun::test_support::readFile;
using Json = nlohmann::json;

constexpr int kW = 1280, kH = 720;
constexpr int kFrame = 300;  // 5 s into the scripted run: the heart pickup is up and to the right

struct Shot {
    Image picture;
    Json dump;
};

struct PlaygroundPicture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("leaprun_picture_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Frame kFrame of the scripted run, drawn offscreen, with the given field overrides.
    Shot shoot(const std::string& name, const std::vector<std::string>& sets) {
        std::vector<std::string> args{LEAPRUN_EXECUTABLE, "--headless", "--content", LEAPRUN_CONTENT_DIR,
                                      "--prefs", (dir / "prefs.db").string(), "--scene", "Playground",
                                      "--input", LEAPRUN_TEST_DIR "/player/fixtures/playground_run.txt",
                                      "--frames", std::to_string(kFrame), "--at-frame", std::to_string(kFrame),
                                      "--screenshot", (dir / (name + ".png")).string(),
                                      "--dump", (dir / (name + ".json")).string()};
        for (const std::string& s : sets) args.insert(args.end(), {"--set", s});
        const fs::path err = dir / "stderr.txt";
        pid_t pid = fork();
        if (pid == 0) {
            if (!freopen("/dev/null", "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            leaprun::test_support::execProgram(argv.data());
        }
        int status = 0;
        waitpid(pid, &status, 0);
        Shot shot;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(err);
        std::string error;
        auto picture = Image::loadPng((dir / (name + ".png")).string(), error);
        EXPECT_TRUE(picture) << error;
        if (picture) shot.picture = std::move(*picture);
        shot.dump = Json::parse(readFile(dir / (name + ".json")), nullptr, false);
        return shot;
    }
};

// Every object of the dump, by path.
void collect(const Json& objects, std::map<std::string, Json>& out) {
    for (const Json& o : objects) {
        out[o["path"]] = o;
        if (o.contains("children")) collect(o["children"], out);
    }
}

const Json* component(const Json& object, const std::string& type) {
    for (const Json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

Vec3 vec3(const Json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

// The main camera of the dump, as the renderer saw it.
CameraProjection cameraOf(const std::map<std::string, Json>& objects) {
    const Json& cam = objects.at("Main Camera");
    const Json& f = (*component(cam, "Camera"))["fields"];
    CameraProjection p;
    p.setPerspective(f["fieldOfView"], f["nearClipPlane"], f["farClipPlane"]);
    p.setScreenSize(kW, kH);
    const Json& r = cam["rotation"];
    p.setPose(vec3(cam["position"]), Quat{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()});
    return p;
}

// Pixels within a small distance of `c`, as (x, y from the bottom), with their centre.
struct Blob {
    int count = 0;
    Vec2 centre{};
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};
Blob find(const Image& img, Color c) {
    Blob b;
    double sx = 0, sy = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Color p = img.pixel(x, y);
            if (std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) > 0.06f) continue;
            const float fy = float(img.height() - 1 - y);
            ++b.count, sx += x, sy += fy;
            b.minX = std::min(b.minX, float(x)), b.maxX = std::max(b.maxX, float(x));
            b.minY = std::min(b.minY, fy), b.maxY = std::max(b.maxY, fy);
        }
    if (b.count) b.centre = {float(sx / b.count), float(sy / b.count)};
    return b;
}

TEST_F(PlaygroundPicture, ObjectsLandWhereTheCameraProjectsThemAndChineseIsDrawn) {
    // A first look names the character's drawn parts (whatever its model is made of).
    Shot plain = shoot("plain", {"Level UI/Canvas/HUD/Jump/Label:UiText.text=跳跳"});
    ASSERT_FALSE(plain.picture.empty());
    std::map<std::string, Json> objects;
    collect(plain.dump["objects"], objects);
    std::vector<std::string> sets{"Heart/Look:MeshRenderer.color=#ff00ff", "Heart/Look:MeshRenderer.unlit=true",
                                  "Level UI/Canvas/HUD/Jump/Label:UiText.text=跳跃"};
    for (const auto& [path, o] : objects)
        if (path.rfind("Runner/", 0) == 0 && component(o, "MeshRenderer"))
            sets.insert(sets.end(), {path + ":MeshRenderer.color=#00ff00", path + ":MeshRenderer.unlit=true"});
    ASSERT_GT(sets.size(), 3u) << "the character has drawn parts";
    Shot marked = shoot("marked", sets);
    ASSERT_FALSE(marked.picture.empty());
    objects.clear();
    collect(marked.dump["objects"], objects);
    const CameraProjection camera = cameraOf(objects);

    // Not blank: the sky, the ground, the pickups and the character give many colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < kH; y += 4)
        for (int x = 0; x < kW; x += 4) {
            Color p = plain.picture.pixel(x, y);
            colours.insert(uint32_t(p.r * 31) << 10 | uint32_t(p.g * 31) << 5 | uint32_t(p.b * 31));
        }
    EXPECT_GT(colours.size(), 20u);

    // The heart stands up and to the right of the camera, so it is drawn right of and above the centre.
    const Vec3 heart = camera.worldToScreenPoint(vec3(objects.at("Heart/Look")["position"]));
    EXPECT_GT(heart.x, kW / 2 + 100);
    EXPECT_GT(heart.y, kH / 2 + 20);
    const Blob magenta = find(marked.picture, {1, 0, 1});
    ASSERT_GT(magenta.count, 50);
    EXPECT_NEAR(magenta.centre.x, heart.x, 6);
    EXPECT_NEAR(magenta.centre.y, heart.y, 6);

    // The character, down and to the left of the camera, covers the point its parts project to.
    const Blob green = find(marked.picture, {0, 1, 0});
    ASSERT_GT(green.count, 200);
    const Vec3 runner = camera.worldToScreenPoint(vec3(objects.at("Runner")["position"]) + Vec3{0, 1, 0});
    EXPECT_LT(runner.x, kW / 2);
    EXPECT_LT(runner.y, kH / 2);
    EXPECT_GE(runner.x, green.minX);
    EXPECT_LE(runner.x, green.maxX);
    EXPECT_GE(runner.y, green.minY);
    EXPECT_LE(runner.y, green.maxY);

    // The Jump button's label (bottom right, 160 px square, 40 px in from the side and 124 px up, clear of
    // the banner): its glyphs are drawn in the label's ink, and the second character differs from the
    // first, so neither is a missing-glyph box.
    const Color ink{0x26 / 255.0f, 0x32 / 255.0f, 0x38 / 255.0f};
    const int top = kH - 284, bottom = kH - 124, left = kW - 200, middle = kW - 120, right = kW - 40;
    auto inkIn = [&](const Image& img, int x0, int x1) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = x0; x < x1; ++x) {
                Color p = img.pixel(x, y);
                n += std::abs(p.r - ink.r) + std::abs(p.g - ink.g) + std::abs(p.b - ink.b) < 0.15f;
            }
        return n;
    };
    auto differing = [&](int x0, int x1) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = x0; x < x1; ++x) {
                Color a = plain.picture.pixel(x, y), b = marked.picture.pixel(x, y);
                n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.1f;
            }
        return n;
    };
    EXPECT_GT(inkIn(marked.picture, left, right), 100) << "the label's glyphs are drawn";
    EXPECT_LT(differing(left, middle), 20) << "跳 is drawn the same in both";
    EXPECT_GT(differing(middle, right), 30) << "跃 is not drawn as 跳";
}

}  // namespace
}  // namespace leaprun
