// The PC's speaker on the page's audio thread: the speaker's own room (speaker.wasm, the same
// timeline and synthesis as the desktop's sound device) makes each block of samples as the
// browser asks for it, told by the page (speaker.js) of the speaker's switches, each at its
// moment on the PC's clock, and of the level and the PC's pace on the page's clock.
"use strict";

class OrchardSpeaker extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const module = new WebAssembly.Module(options.processorOptions.wasm);
    // (a module of its own with no runtime: it asks for nothing but an exit it never makes)
    this.room = new WebAssembly.Instance(module, { wasi_snapshot_preview1: { proc_exit() {} } })
      .exports;
    if (this.room._initialize) this.room._initialize();
    this.room.speaker_reset(sampleRate);
    this.offset = 0; // the page's clock less the context's, in microseconds
    this.idle = null;
    this.port.onmessage = (event) => this.told(event.data);
  }

  // The page's clock now, as the samples asked for now will be heard.
  now() {
    return currentTime * 1e6 + this.offset;
  }

  told(message) {
    const room = this.room;
    if ("offset" in message) this.offset = message.offset;
    switch (message.what) {
      case "switch":
        room.speaker_switched(message.pc, message.sounding ? 1 : 0, message.hertz);
        break;
      case "level":
        room.speaker_level(message.on ? 1 : 0, message.volume, message.pc, message.real,
          message.speed, message.paused ? 1 : 0);
        break;
      case "started":
        room.speaker_started(this.now());
        break;
      case "reset":
        room.speaker_reset(sampleRate);
        break;
    }
    this.tellIdle();
  }

  // The page stops the sound after a silence: it hears when nothing sounds, nor will.
  tellIdle() {
    const idle = this.room.speaker_played_out() !== 0;
    if (idle === this.idle) return;
    this.idle = idle;
    this.port.postMessage({ idle });
  }

  process(inputs, outputs) {
    const output = outputs[0];
    const count = output[0].length;
    const at = this.room.speaker_render(count, this.now());
    output[0].set(new Float32Array(this.room.memory.buffer, at, count));
    for (let channel = 1; channel < output.length; ++channel) output[channel].set(output[0]);
    this.tellIdle();
    return true;
  }
}

registerProcessor("orchard-speaker", OrchardSpeaker);
