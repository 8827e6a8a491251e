#pragma once

namespace engine {
class Scene;
}

namespace content {

// The publisher's start-up screens, before the loading screen and the shop:
// the splash (opens the policy screen after five seconds), the policy
// screen (agree moves on to build index 2, which must be the home screen)
// and the home screen with the daily reward panel and the start button
// (loads the scene named "1", which must be the loading screen).
namespace PublisherScenes {
inline constexpr const char* SplashName = "Splash";
inline constexpr const char* PolicyName = "Policy";
inline constexpr const char* HomeName = "Home";
// The scene the home screen's start button loads on a fresh install.
inline constexpr const char* FirstLevelName = "1";
}  // namespace PublisherScenes

void BuildSplashScene(engine::Scene& scene);
void BuildPolicyScene(engine::Scene& scene);
void BuildHomeScene(engine::Scene& scene);

}  // namespace content
