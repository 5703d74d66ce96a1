// The shipped sounds are mixed by loudness: each one's integrated loudness (BS.1770 / EBU R128)
// within tolerance of its role's target, its true peak under the ceiling and no DC, all read
// from content/tools/sound/loudness.json, which the sound build normalises to.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <numbers>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "engine/file_bytes.h"
#include "frontend/audio_mixer.h"

namespace prowl::testing {
namespace {

const std::filesystem::path content = PROWL_SOURCE_CONTENT;

// One biquad section, direct form I.
struct biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The K-weighting of BS.1770 (a high shelf, then a high-pass) designed for any sample rate.
std::array<biquad, 2> k_weighting(double rate) {
  const double pi = std::numbers::pi;
  double k = std::tan(pi * 1681.974450955533 / rate);
  const double q = 0.7071752369554196;
  const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1.0 + k / q + k * k;
  biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
               (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
               (1.0 - k / q + k * k) / a0};
  k = std::tan(pi * 38.13547087602444 / rate);
  const double q2 = 0.5003270373238773;
  a0 = 1.0 + k / q2 + k * k;
  biquad highpass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q2 + k * k) / a0};
  return {shelf, highpass};
}

struct reading {
  double lufs = -70;
  double true_peak_db = -120;
  double dc = 0;
};

// Integrated loudness with the two gates, the sound padded with `pad` seconds of silence on each
// side as the sound build measures it; the true peak from 4x interpolation.
reading measure(const pcm_clip& clip, double pad) {
  const auto channels = static_cast<std::size_t>(clip.channels);
  const std::size_t frames = clip.frames();
  const auto padding = static_cast<std::size_t>(pad * clip.rate);
  const std::size_t total = frames + 2 * padding;
  std::vector<std::vector<double>> weighted(channels, std::vector<double>(total));
  reading r;
  double sum = 0;
  for (std::size_t c = 0; c < channels; ++c) {
    auto filters = k_weighting(clip.rate);
    for (std::size_t i = 0; i < total; ++i) {
      double x = 0;
      if (i >= padding && i < padding + frames) {
        x = clip.samples[(i - padding) * channels + c] / 32768.0;
        sum += x;
      }
      weighted[c][i] = filters[1](filters[0](x));
    }
  }
  r.dc = sum / static_cast<double>(frames * channels);

  const auto block = static_cast<std::size_t>(0.4 * clip.rate);
  const auto step = static_cast<std::size_t>(0.1 * clip.rate);
  std::vector<double> powers;
  for (std::size_t start = 0; start + block <= total; start += step) {
    double p = 0;
    for (std::size_t c = 0; c < channels; ++c)
      for (std::size_t i = start; i < start + block; ++i) p += weighted[c][i] * weighted[c][i];
    powers.push_back(p / static_cast<double>(block));
  }
  const auto loudness = [](double p) { return -0.691 + 10.0 * std::log10(p); };
  const auto gated_mean = [&](double threshold) {
    double s = 0;
    int n = 0;
    for (double p : powers)
      if (p > 0 && loudness(p) > threshold) s += p, ++n;
    return n ? s / n : 0.0;
  };
  const double absolute = gated_mean(-70.0);
  if (absolute > 0) {
    const double relative = gated_mean(loudness(absolute) - 10.0);
    if (relative > 0) r.lufs = loudness(relative);
  }

  // Windowed-sinc interpolation at three in-between phases, beside the samples themselves.
  constexpr int taps = 16;
  std::array<std::array<double, taps>, 3> h{};
  for (int p = 0; p < 3; ++p) {
    double norm = 0;
    for (int t = 0; t < taps; ++t) {
      const double d = (t - taps / 2) + 0.25 * (p + 1);
      const double w = 0.5 + 0.5 * std::cos(std::numbers::pi * d / 8.5);
      h[p][t] = std::sin(std::numbers::pi * d) / (std::numbers::pi * d) * w;
      norm += h[p][t];
    }
    for (double& v : h[p]) v /= norm;
  }
  double peak = 0;
  std::vector<double> x(frames + taps, 0.0);
  for (std::size_t c = 0; c < channels; ++c) {
    for (std::size_t i = 0; i < frames; ++i)
      x[i + taps / 2] = clip.samples[i * channels + c] / 32768.0;
    for (std::size_t i = 0; i < frames; ++i) {
      peak = std::max(peak, std::abs(x[i + taps / 2]));
      // y(i + phase) = sum over t of h(t) x(i + phase - d) with d = t - taps/2 + phase
      for (const auto& hp : h) {
        double y = 0;
        for (int t = 0; t < taps; ++t) y += hp[t] * x[i + taps - static_cast<std::size_t>(t)];
        peak = std::max(peak, std::abs(y));
      }
    }
  }
  r.true_peak_db = 20.0 * std::log10(std::max(peak, 1e-6));
  return r;
}

// A sine's loudness is known in closed form: a 1 kHz tone at -20 dBFS in one channel reads
// -20 LUFS less the K-weighting's gain at 1 kHz (about +0.69 dB cancelled by the -0.691 offset).
TEST(Loudness, TheMeterReadsAKnownTone) {
  pcm_clip tone{1, audio_mixer::rate, {}};
  const double amplitude = std::pow(10.0, -20.0 / 20.0) * std::numbers::sqrt2;
  for (int i = 0; i < 3 * audio_mixer::rate; ++i)
    tone.samples.push_back(static_cast<int16_t>(std::lround(
        32767.0 * amplitude * std::sin(2 * std::numbers::pi * 997.0 * i / audio_mixer::rate))));
  const reading r = measure(tone, 0.0);
  EXPECT_NEAR(r.lufs, -20.0, 0.2);
  EXPECT_NEAR(r.true_peak_db, -17.0, 0.1);  // the sine's peak is 3 dB over its RMS
  EXPECT_NEAR(r.dc, 0.0, 1e-4);
}

TEST(Loudness, EveryShippedSoundMeetsItsRolesTarget) {
  const auto doc = nlohmann::json::parse(
      read_file_bytes<std::string>(content / "tools/sound/loudness.json").value());
  const double tolerance = doc["tolerance_lu"];
  const double ceiling = doc["true_peak_dbtp"];
  const double max_dc = doc["max_dc"];
  std::set<std::string> shipped;
  for (const auto& e : std::filesystem::directory_iterator(content / "sounds"))
    if (e.path().extension() == ".ogg") shipped.insert(e.path().stem().string());
  std::set<std::string> given;
  for (const auto& [role, names] : doc["roles"].items()) {
    const double target = doc["targets"].at(role);
    for (const std::string name : names) {
      SCOPED_TRACE(name + " (" + role + ")");
      given.insert(name);
      const auto clip = decode_sound_file(content / "sounds" / (name + ".ogg"));
      ASSERT_TRUE(clip) << "listed but not shipped";
      const reading r = measure(*clip, 0.4);
      EXPECT_NEAR(r.lufs, target, tolerance);
      EXPECT_LE(r.true_peak_db, ceiling);
      EXPECT_LE(std::abs(r.dc), max_dc);
    }
  }
  EXPECT_EQ(given, shipped) << "every shipped sound has a role, and every role's sound ships";
}

}  // namespace
}  // namespace prowl::testing
