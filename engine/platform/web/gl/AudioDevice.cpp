/*
 * Carries the engine's mix into the page. Open sets up the WebAudio side first, then registers an
 * output whose callback pushes blocks into a ring, which the processing node empties at the
 * browser's pace. Blocks that arrive while the context is not running are discarded, so no stale
 * sound waits for the first gesture. output_ is both the handle for removing the output and the
 * open flag.
 */
#include "engine/platform/web/gl/AudioDevice.h"

#include <emscripten.h>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

// clang-format off
EM_JS(int, beamrun_audio_open, (int rate), {
    var Context = typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext);
    if (!Context) return 0;
    var ctx;
    try { ctx = new Context({sampleRate: rate}); } catch (e) { return 0; }
    // A ring of a quarter second: more waiting means the frames ran ahead
    // (a stall), and new blocks are dropped until it drains.
    var ring = new Float32Array(rate >> 2), read = 0, queued = 0;
    var node = ctx.createScriptProcessor(1024, 0, 1);
    node.onaudioprocess = function(ev) {
        var out = ev.outputBuffer.getChannelData(0);
        for (var i = 0; i < out.length; i++) {
            // An empty queue plays as silence, so a late frame leaves a gap instead of repeating
            // old samples.
            if (queued > 0) { out[i] = ring[read]; read = (read + 1) % ring.length; queued--; }
            else out[i] = 0;
        }
    };
    node.connect(ctx.destination);
    var resume = function() { if (ctx.state !== 'running') ctx.resume(); };
    ['pointerdown', 'touchend', 'keydown'].forEach(function(t) {
        window.addEventListener(t, resume, {capture: true});
    });
    Module.beamrunAudio = {
        ctx: ctx, node: node, resume: resume, played: 0,
        push: function(ptr, count) {
            if (ctx.state !== 'running') return;
            this.played += count;
            var max = ring.length >> 1;
            // Half the ring is the limit: at 48000 Hz it holds 12000 samples, and a block that
            // would take the queue past 6000 is dropped whole.
            if (queued + count > max) return;
            var samples = HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count);
            var write = (read + queued) % ring.length;
            for (var i = 0; i < count; i++) { ring[write] = samples[i]; write = (write + 1) % ring.length; }
            queued += count;
        }
    };
    return 1;
});

EM_JS(void, beamrun_audio_push, (const float* samples, int count), {
    if (Module.beamrunAudio) Module.beamrunAudio.push(samples, count);
});

EM_JS(void, beamrun_audio_close, (), {
    var a = Module.beamrunAudio;
    if (!a) return;
    ['pointerdown', 'touchend', 'keydown'].forEach(function(t) {
        // Removal matches only with the same function object and capture flag, hence the stored
        // resume.
        window.removeEventListener(t, a.resume, {capture: true});
    });
    a.node.disconnect();
    a.ctx.close();
    Module.beamrunAudio = null;
});
// clang-format on

namespace engine::gl {

bool AudioDevice::Open() {
    if (output_) return true;
    if (!beamrun_audio_open(audio::kSampleRate)) {
        Log::Info("Audio: the page has no WebAudio; playing silently");
        return false;
    }
    output_ = audio::Audio::AddOutput(
        [](const float* samples, int count) { beamrun_audio_push(samples, count); });
    return true;
}

void AudioDevice::Close() {
    if (!output_) return;
    // The output goes first, so the mix has nowhere to push once the context closes.
    audio::Audio::RemoveOutput(output_);
    output_ = 0;
    beamrun_audio_close();
}

}  // namespace engine::gl
