// The page's side of the window: the DOM, and the page's own queue of events. Clicks,
// resizes, colour-scheme changes and the runs the core asks for go to the program one at
// a time, in order; a run yields to the browser at every frame (Asyncify), and what
// arrives meanwhile waits, as the program takes no call inside a run.
var nebulaePage = (() => {
  const queue = [];
  let handling = false;
  // The page's script comes after its elements.
  const map = document.getElementById("map");
  const description = document.getElementById("mapdescription");
  const context = map.getContext("2d", { alpha: false });
  // Without WebAssembly the program cannot start: the page says so instead of a map.
  if (typeof WebAssembly !== "object") {
    map.style.display = "none";
    document.getElementById("nowebassembly").hidden = false;
  }

  // An event, or the run the core asked for, which sleeps at each frame.
  async function handle(event) {
    if (event.kind === "click") Module._nebulae_clicked(event.x, event.y);
    else if (event.kind === "action") Module._nebulae_activated();
    else if (event.kind === "resize") Module._nebulae_resized(event.width, event.height, event.ratio);
    else if (event.kind === "colours") Module._nebulae_colourschanged();
    else {
      map.setAttribute("aria-busy", "true");
      await Module.ccall("nebulae_run", null, [], [], { async: true });
      map.setAttribute("aria-busy", "false");
    }
  }

  async function drain() {
    if (handling) return;
    handling = true;
    while (queue.length > 0) await handle(queue.shift());
    handling = false;
  }

  function post(event) {
    queue.push(event);
    drain();
  }

  function postresize() {
    const client = document.documentElement;
    post({ kind: "resize", width: client.clientWidth, height: client.clientHeight,
           ratio: window.devicePixelRatio });
  }

  // The device pixel ratio changes with the browser's zoom and between screens; the match
  // is for the ratio at the time, so it is asked anew after each change.
  function watchratio() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    query.addEventListener("change", () => { postresize(); watchratio(); }, { once: true });
  }

  // The map's image where the program paints it, in the canvas's own byte order (red,
  // green, blue, alpha), and what is due on the canvas at the next animation frame: bands
  // of the image, after a fill of the whole canvas in one colour.
  let image = null;
  let due = [];

  // Each band goes to the canvas as itself, straight from the program's memory: an
  // ImageData over the band's rows, of which putImageData copies the band. (Firefox's
  // putImageData takes as long as its ImageData is large, whatever part it copies.) The
  // views are made at each frame: memory that grows is a new buffer, and leaves the old
  // views empty.
  function showdue() {
    const memory = HEAPU8.buffer, stride = image.stride;
    for (const band of due) {
      if (band.colour !== undefined) {
        context.fillStyle = band.colour;
        context.fillRect(0, 0, map.width, map.height);
        continue;
      }
      const width = Math.min(band.x1, stride) - band.x0;
      const rows = Math.min(band.y1, image.height) - band.y0;
      if (width <= 0 || rows <= 0) continue;
      const pixels = new Uint8ClampedArray(memory, image.pointer + band.y0 * stride * 4, rows * stride * 4);
      context.putImageData(new ImageData(pixels, stride, rows), 0, band.y0, band.x0, 0, width, rows);
    }
    due = [];
  }

  const systemcolours = { 5: "Canvas", 8: "CanvasText", 15: "ButtonFace" };

  return {
    start() {
      postresize();  // before the page first shows
      addEventListener("resize", postresize);
      watchratio();
      // A primary button's press and release on the map, or a tap, is a click at a point;
      // one from no pointing device (detail 0) is the image's action, an assistive
      // technology's.
      map.addEventListener("click", event => post(event.detail === 0
          ? { kind: "action" } : { kind: "click", x: event.clientX, y: event.clientY }));
      matchMedia("(prefers-color-scheme: dark)")
          .addEventListener("change", () => post({ kind: "colours" }));
    },

    askforrun() { post({ kind: "run" }); },

    describemap(name, text) {
      map.setAttribute("aria-label", name);
      description.textContent = text;
    },

    // The canvas covers its image's device pixels one for one: at a ratio that is not
    // whole, it reaches up to a device pixel past the place's last CSS pixel.
    placemap(left, top, imagewidth, imageheight, ratio) {
      map.style.left = `${left}px`;
      map.style.top = `${top}px`;
      map.style.width = `${imagewidth / ratio}px`;
      map.style.height = `${imageheight / ratio}px`;
      // Setting a canvas's size clears it, even to the size it has.
      if (map.width !== imagewidth) map.width = imagewidth;
      if (map.height !== imageheight) map.height = imageheight;
    },

    // The pixels go to the canvas on the next animation frame, once a frame: the browser
    // shows a frame's changes together anyway, and a run sleeps until the frame after.
    showpixels(pointer, stride, height, x0, y0, x1, y1) {
      if (x0 >= x1 || y0 >= y1) return;
      if (due.length === 0) requestAnimationFrame(showdue);
      due.push({ x0, y0, x1, y1 });
      image = { pointer, stride, height };  // a resize gives the map a new image
    },

    // The whole canvas in one colour, a pixel as the image holds it (red in the lowest
    // byte), at the next animation frame, which covers what was due before it.
    fillpixels(colour) {
      if (due.length === 0) requestAnimationFrame(showdue);
      due = [{ colour: `rgb(${colour & 0xff}, ${(colour >>> 8) & 0xff}, ${(colour >>> 16) & 0xff})` }];
    },

    // What the scheme in force gives a CSS system colour, as 0xAARRGGBB.
    systemcolour(index) {
      const probe = document.createElement("span");
      probe.style.color = systemcolours[index];
      document.body.append(probe);
      const [r, g, b] = getComputedStyle(probe).color.match(/\d+/g).map(Number);
      probe.remove();
      return (0xff000000 | (r << 16) | (g << 8) | b) >>> 0;
    },
  };
})();
