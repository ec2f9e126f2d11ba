// Orchard's page while it loads: the pictures fetched with the home picture first, the sign
// that shows until the program has started, and the message when it cannot start. The page
// (page.js) asks it for each new program.
"use strict";
window.orchardLoading = (function () {
  const sign = document.getElementById("loading");
  const message = document.getElementById("failed");

  // Each picture's bytes, or null when it cannot be had. The home picture is asked for at once
  // (the page's head preloads it), the others only once it is there, so that they do not share
  // the line with the module and the home picture while the page is starting.
  const fetched = new Map();
  function get(name) {
    if (!fetched.has(name))
      fetched.set(name, fetch(name).then((r) => (r.ok ? r.arrayBuffer() : null), () => null));
    return fetched.get(name);
  }

  function fail(why) {
    sign.hidden = true;
    message.textContent = why + " Reload the page to try again.";
    message.hidden = false;
  }

  // After the first visit the service worker serves the whole site, with or without a network.
  // It is asked for once the page has loaded, so that filling its cache does not share the line
  // with the module and the home picture.
  if ("serviceWorker" in navigator)
    window.addEventListener("load", () => {
      navigator.serviceWorker.register("sw.js").catch(() => {}); // then plain, online only
    });

  function unloaded() {
    fail("The game could not be loaded (orchard.wasm).");
  }

  return {
    // A new program (Orchard(options) of orchard.js), run once the home picture is in its
    // folder; the other pictures follow it there while the home screen shows. The promise it
    // returns (null when there is no program) settles when they all are in: a key typed on the
    // home screen waits for it, so that the next screen's picture is never opened before it has
    // arrived. A picture that cannot be had is left out, and the program says "Error" for it.
    start(names, options) {
      if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
        fail("This browser cannot run the game: it has no WebAssembly.");
        return null;
      }
      if (typeof Orchard !== "function") {
        fail("The game could not be loaded (orchard.js).");
        return null;
      }
      sign.hidden = false;
      let written = null;
      const all = new Promise((resolve) => { written = resolve; });
      const preRun = (module) => {
        const write = (name, bytes) => {
          if (bytes) module.FS_writeFile(name, new Uint8Array(bytes));
        };
        module.addRunDependency("home picture");
        const home = get(names[0]).then((bytes) => {
          write(names[0], bytes);
          module.removeRunDependency("home picture");
        });
        home.then(() => Promise.all(names.slice(1).map((name) =>
          get(name).then((bytes) => write(name, bytes))))).then(written);
      };
      const started = options.onRuntimeInitialized;
      const program = Orchard(Object.assign({}, options, {
        preRun: [preRun].concat(options.preRun || []),
        onRuntimeInitialized() {
          sign.hidden = true; // the home picture is drawn before the page paints again
          if (started) started.call(this);
        },
        onAbort: unloaded,
      }));
      program.catch(unloaded); // a module that never arrives rejects it without an abort
      return all;
    },
  };
})();
