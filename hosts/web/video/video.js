// A kept game as a video with its sound, made on the page where the browser can encode one
// (WebCodecs), faster than the game was played, and downloaded; where the browser shares
// files, offered to share. The page (page.js) fetches this script the first time a player asks
// for a video, and nothing else of the videos before: the worker that makes them
// (video-worker.js) and its module come when a video is made.
"use strict";
window.orchardVideo = (function () {
  const PICTURES = document.body.dataset.pictures.split(" ");
  const CANNOT = "This browser cannot make videos: ";
  const TYPE = "video/mp4";
  const making = new Set(); // the files' names of the videos being made
  let last = Promise.resolve(); // one video at a time, in the order asked

  function download(file) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(file);
    a.download = file.name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }

  const megabytes = (bytes) => (bytes / 1e6).toFixed(1) + " MB";

  // One video, made in a worker of its own, which ends with it.
  function made(replay, name, view) {
    return new Promise((done) => {
      const worker = new Worker("video/video-worker.js");
      const end = (words) => {
        worker.terminate();
        making.delete(name);
        view.say(words);
        done();
      };
      worker.onmessage = (event) => {
        const answer = event.data;
        if (answer.progress !== undefined) {
          view.say("Making its video: " + Math.floor(answer.progress * 100) + " %");
        } else if (answer.cannot) {
          end(CANNOT + "it has " + answer.cannot + " (WebCodecs).");
        } else if (answer.failed) {
          end("Its video could not be made: " + answer.failed + ".");
        } else {
          const file = new File([answer.file], name, { type: TYPE });
          window.orchardVideoMade = { name, bytes: file.size, seconds: answer.seconds,
            makingMs: answer.makingMs, codecs: answer.codecs, count: answer.count,
            tapeBytes: answer.tapeBytes };
          download(file);
          end("Its video is downloaded: " + answer.seconds.toFixed(1) + " s, " + megabytes(file.size));
          if (navigator.canShare && navigator.canShare({ files: [file] })) {
            view.share.hidden = !view.offered();
            view.share.onclick = () => navigator.share({ files: [file], title: name }).catch(() => {});
          }
        }
      };
      worker.onerror = (event) => {
        event.preventDefault();
        end("Its video could not be made: its maker could not be loaded.");
      };
      worker.postMessage({ replay: replay.buffer, pictures: PICTURES }, [replay.buffer]);
    });
  }

  return {
    // The video of the game in replay (its file's bytes, kept under replayName); view.say(words)
    // tells the player how it goes, view.share is the button that shares it, shown where the
    // browser can share the file while view.offered() says the game is still the one offered.
    make(replay, replayName, view) {
      const name = replayName.replace(/[.][^.]+$/, "") + ".mp4";
      if (typeof VideoEncoder !== "function" || typeof AudioEncoder !== "function" ||
          typeof Worker !== "function") {
        view.say(CANNOT + "it has no video encoder (WebCodecs).");
        return;
      }
      view.say("Making its video");
      if (making.has(name)) return;
      making.add(name);
      last = last.then(() => made(replay, name, view));
    },
  };
})();
