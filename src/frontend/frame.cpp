/*
 * Holds the elapsed time to its range, then steps and draws one frame in a fixed order. The
 * recorder and the sound callback run before the step; the listener, the load failure and the save
 * notice are read after it, so what is drawn and reported belongs to the state just stepped.
 */
#include "frontend/frame.h"

#include <algorithm>

#include "engine/engine.h"
#include "frontend/audio_mixer.h"
#include "frontend/front_end.h"
#include "frontend/session_record.h"
#include "host/runtime.h"

namespace prowl {

world_stats frame_drawer::draw(const engine& eng, const canvas_view& view, const front_end* input,
                               const window_ads* ads) {
  world_stats s = gl_.draw_world(eng, view.width, view.height);
  ui_.draw(eng, view, input, ads);
  return s;
}

void step_frame(runtime& game, front_end& input, double dt) {
  dt = std::clamp(dt, 0.0, 0.1);
  input.tick(static_cast<float>(dt));
  game.step(dt);
}

world_stats frame(frame_parts& p, double dt) {
  dt = std::clamp(dt, 0.0, 0.1);
  if (session_recorder* r = p.input.recorder()) r->frame(dt);
  if (p.update_audio) p.update_audio();
  step_frame(p.game, p.input, dt);
  engine& eng = p.game.eng();
  if (p.listener) hear_from_view(eng, *p.listener);
  // Comparing with the last reported text reports a lasting failure once, while a different text
  // is reported again.
  if (const std::string& f = eng.load_failure(); !f.empty() && f != p.reported_fault) {
    if (p.report_fault) p.report_fault(f);
    p.reported_fault = f;
  }
  const std::string& store_problem = p.game.store().save_problem();
  p.drawer.set_notice(store_problem.empty() ? p.device_save_problem : store_problem);
  return p.drawer.draw(eng, p.input.view(), &p.input, p.ads);
}

}  // namespace prowl
