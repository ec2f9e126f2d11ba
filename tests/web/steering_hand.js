// A hand that keeps the bucket under the lowest apple that can still be caught (its top row no
// lower than `lowest`), as fast as the page's timers run; given `catches`, once the count shows
// that many it moves as far from the apple as the screen allows. It moves the pointer with the
// page's own pointer events (a driver's moves take a round trip each). Run as a driver's script:
// its arguments are the apple's colour, `lowest` and, where the page reads its count
// (window.orchardCount), `catches`. Both the Chromium tests and the other engines' use it.
const [apple, lowest, catches] = arguments;
clearInterval(window.orchardSteering);
window.orchardSteering = setInterval(() => {
  const shown = window.orchardPicture;
  if (!shown) return;
  const d = shown.data;
  const is = (x, y) => x >= 0 && y >= 0 && d[(y * 320 + x) * 4] === apple[0] &&
    d[(y * 320 + x) * 4 + 1] === apple[1] && d[(y * 320 + x) * 4 + 2] === apple[2];
  let next = null;
  for (let y = 0; y <= lowest; ++y)
    for (let x = 0; x < 320; ++x)
      if (is(x, y) && !is(x - 1, y) && !is(x, y - 1) && (!next || y > next[1])) next = [x, y];
  if (!next) return;
  const box = document.getElementById("picture").getBoundingClientRect();
  const caught = catches !== undefined && Number(window.orchardCount()) >= catches;
  const column = caught ? (next[0] < 160 ? 319 : 0) : Math.max(0, next[0] - 20);
  window.dispatchEvent(new PointerEvent("pointermove", { pointerType: "mouse",
    clientX: box.left + (column + 0.5) * box.width / 320, clientY: box.top + box.height / 2 }));
}, 5);
