#pragma once
// The rewarded-video button the main menu and the shops both carry.
namespace prowl {

class engine;
class scene_object;

// Shown once a video is ready, labelled with the plays left today, and taking no press once none
// are.
void show_video_button(engine& e, scene_object* b);

}  // namespace prowl
