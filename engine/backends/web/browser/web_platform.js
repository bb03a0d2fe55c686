// The page's side of the browser backend (web_platform.cpp), linked into the module as an
// emscripten JS library: the canvas and its fitting to the window, the page's events handed
// to the engine, the DrawList drawn with the canvas's 2D context (sprites are the game's SVG,
// drawn by the browser; labels are laid out and drawn with the browser's fonts), WebAudio,
// local storage and vibration.
//
// What the page shows of itself, for its tests and figures, is on window.updraftPage:
// framesDrawn, firstFrameAt (performance.now() of the first drawn frame), drawTimes (the
// performance.now() of each drawn frame, the last 20000), vibrations, audioState, soundsStarted,
// wakeLock ({wanted, held}: the game's wish to keep the screen on, and the browser's lock),
// shade (the colour over the page beside the canvas, '' for none),
// storagePersisted (once the browser has answered), svgRasters (sprites' SVG rasterised so far),
// plainFills (plain and gradient pictures painted by the canvas's own fill, so far),
// firstFrameMissing (images of the first drawn frame drawn without their picture: a sprite
// still decoding or not yet rasterised).

mergeInto(LibraryManager.library, {
  // The page's state is made by start() (the library's objects are written out as text at
  // build time, so nothing here may hold a Map).
  $UP: {
    start: function () {
      UP.canvas = Module['canvas'] || document.getElementById('canvas');
      UP.ctx = UP.canvas.getContext('2d', {alpha: false});
      // Sprites by name: {img, ready}; the ids the DrawList uses, in order of first use.
      // Sprites by name: {img, path, state: 'queued', 'loading', 'ready' or 'failed'}; the ids
      // the DrawList uses, in order of first use. A sprite's SVG is decoded when a frame first
      // needs it, or in the background after the start, one a task (each is a document of
      // its own to the browser: no one task decodes them all).
      UP.sprites = new Map();
      UP.spriteNames = [];
      UP.spriteQueue = [];
      UP.soundQueue = [];
      // Rasterised sprites by id, size and tint: {canvas, used}; each frame makes them for a
      // few milliseconds at most (rasterUntil), standing in with another size of the same
      // picture beyond that. The newest raster of each picture (id and tint), and the frame
      // each exact size was last asked for (a size asked for in two frames is kept exact).
      UP.rasters = new Map();
      UP.newestRaster = new Map();
      UP.sizeSeen = new Map();
      UP.rasterUntil = 0;
      UP.shown = false;
      UP.frame = 0;
      UP.labels = new Map();
      UP.fontMetrics = new Map();
      UP.audio = {ctx: null, unlocked: false, buffers: new Map(), voices: new Map()};
      UP.storageWarned = false;
      UP.touchDevice = navigator.maxTouchPoints > 0 || (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
    },

    // Labels use the browser's own fonts; the first is the desktop's.
    FAMILY: '"DejaVu Sans", Verdana, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif',
    // The widest portrait the game lays out for (3:4); a wider window shows a centred column.
    MAX_ASPECT: 0.75,
    // How far the window's shape may drift from the game's and still be filled (a browser's
    // bars coming and going).
    ASPECT_SLACK: 0.1,
    MAX_PIXEL_RATIO: 3,
    // Milliseconds of a frame's own rasterising, of the preparing after it, and of each slice
    // of the start: well inside a frame on a slow phone, and no task of the start long.
    RASTER_MS: 3,
    PREPARE_MS: 4,
    SLICE_MS: 8,
    RASTERS_KEPT: 400,
    // The sizes a sprite that changes size is rasterised at: steps of 2^(1/8) (9 %), each
    // drawn a little smaller, so a growing or turning sprite makes a few rasters, not one a
    // frame.
    SIZE_STEPS_PER_OCTAVE: 8,
    LARGE_PICTURE: 256 * 256,

    page: function () {
      if (!window.updraftPage) {
        window.updraftPage = {framesDrawn: 0, firstFrameAt: -1, drawTimes: [], vibrations: 0, audioState: 'locked',
                              soundsStarted: 0, wakeLock: {wanted: false, held: false}, shade: '',
                              svgRasters: 0, plainFills: 0, firstFrameMissing: -1};
      }
      return window.updraftPage;
    },

    log: function (line) {
      if (Module['printErr']) Module['printErr'](line);
      else console.log(line);
    },

    // ---- the canvas and its place in the window ----

    fit: function () {
      const c = UP.canvas;
      const vw = Math.max(1, window.innerWidth), vh = Math.max(1, window.innerHeight);
      // The game sets its camera to the screen's shape when a scene starts, so a phone that
      // turns keeps the shape it started with: the largest column of it that fits, centred.
      const windowAspect = Math.min(vw / vh, UP.MAX_ASPECT);
      if (!UP.aspect) UP.aspect = windowAspect;
      const aspect = Math.abs(windowAspect / UP.aspect - 1) <= UP.ASPECT_SLACK ? windowAspect : UP.aspect;
      let cssW = Math.floor(vh * aspect), cssH = vh;
      if (cssW > vw) {
        cssW = vw;
        cssH = Math.min(vh, Math.floor(vw / aspect));
      }
      c.style.width = cssW + 'px';
      c.style.height = cssH + 'px';
      const ratio = Math.min(window.devicePixelRatio || 1, UP.MAX_PIXEL_RATIO);
      const w = Math.max(1, Math.round(cssW * ratio)), h = Math.max(1, Math.round(cssH * ratio));
      if (c.width !== w || c.height !== h) {
        c.width = w;
        c.height = h;
        UP.ctxFont = null;  // a resized canvas's context starts afresh
      }
      UP.bandsStale = true;
      _updraft_web_resize(w, h);
      // A phone on its side: the game asks to be turned upright (and pauses a run, web_main).
      const sideways = UP.touchDevice && vw > vh;
      const notice = document.getElementById('turn');
      if (notice) notice.hidden = !sideways;
      _updraft_web_turned(sideways ? 1 : 0);
    },

    // A point of the page (clientX/Y) in canvas pixels.
    toCanvas: function (clientX, clientY) {
      const r = UP.canvas.getBoundingClientRect();
      return [(clientX - r.left) * UP.canvas.width / Math.max(1, r.width),
              (clientY - r.top) * UP.canvas.height / Math.max(1, r.height)];
    },

    listen: function () {
      const c = UP.canvas;
      let fitQueued = false;
      const refit = function () {
        if (fitQueued) return;
        fitQueued = true;
        requestAnimationFrame(function () { fitQueued = false; UP.fit(); });
      };
      window.addEventListener('resize', refit);
      window.addEventListener('orientationchange', refit);
      if (window.visualViewport) window.visualViewport.addEventListener('resize', refit);

      const touches = function (phase) {
        return function (e) {
          e.preventDefault();  // no scrolling, no zoom, no mouse made of the touch
          if (phase === 2) UP.unlockAudio();  // a touch's end is what lets a page start sound
          const now = performance.now();
          for (let i = 0; i < e.changedTouches.length; ++i) {
            const t = e.changedTouches[i];
            const p = UP.toCanvas(t.clientX, t.clientY);
            _updraft_web_touch(phase, t.identifier, p[0], p[1], now);
          }
        };
      };
      c.addEventListener('touchstart', touches(0), {passive: false});
      c.addEventListener('touchmove', touches(1), {passive: false});
      c.addEventListener('touchend', touches(2), {passive: false});
      c.addEventListener('touchcancel', touches(3), {passive: false});

      const mouse = function (phase) {
        return function (e) {
          if (phase === 0) UP.unlockAudio();
          const p = UP.toCanvas(e.clientX, e.clientY);
          _updraft_web_mouse(phase, e.button, p[0], p[1], performance.now());
        };
      };
      c.addEventListener('mousedown', mouse(0));
      window.addEventListener('mousemove', mouse(1));
      window.addEventListener('mouseup', mouse(2));
      c.addEventListener('contextmenu', function (e) { e.preventDefault(); });

      const key = function (down) {
        return function (e) {
          if (e.ctrlKey || e.metaKey || e.altKey) return;  // the browser's own shortcuts
          if (down) UP.unlockAudio();
          // Keys the game uses that would scroll the page or move the focus.
          if (e.key.indexOf('Arrow') === 0 || e.key === ' ' || e.key === 'Tab' || e.key === 'Backspace') e.preventDefault();
          ccall('updraft_web_key', null, ['number', 'string', 'number'], [down ? 1 : 0, e.key, e.repeat ? 1 : 0]);
        };
      };
      window.addEventListener('keydown', key(true));
      window.addEventListener('keyup', key(false));

      document.addEventListener('visibilitychange', function () {
        const visible = document.visibilityState === 'visible';
        UP.suspendAudio(!visible);
        UP.applyWakeLock();  // the browser drops the lock of a hidden page: taken again when shown
        _updraft_web_visibility(visible ? 1 : 0);
      });
      window.addEventListener('pagehide', function (e) {
        UP.suspendAudio(true);
        _updraft_web_pagehide(e.persisted ? 1 : 0);
      });
      window.addEventListener('pageshow', function (e) {
        if (!e.persisted) return;
        UP.suspendAudio(false);
        _updraft_web_visibility(1);
      });
    },

    // ---- the start's slices ----

    // Runs f in a task of its own, as soon as the page has done what is waiting (a message to
    // itself: no timer's least delay).
    later: function (f) {
      if (!UP.laterPort) {
        const channel = new MessageChannel();
        UP.laterQueue = [];
        channel.port1.onmessage = function () { UP.laterQueue.shift()(); };
        UP.laterPort = channel.port2;
      }
      UP.laterQueue.push(f);
      UP.laterPort.postMessage(0);
    },

    // Starts decoding a queued sprite (its picture is ready a task or two later).
    loadSprite: function (entry) {
      if (entry.state !== 'queued') return;
      entry.state = 'loading';
      let text;
      try {
        text = UP.fitSvg(FS.readFile(entry.path, {encoding: 'utf8'}));
      } catch (e) {
        entry.state = 'failed';
        UP.log('sprite ' + entry.path + ' cannot be read (' + e + '); it is not drawn');
        return;
      }
      // A picture that is one plain or gradient rectangle is painted by the canvas's own fill
      // each frame: nothing to decode or rasterise, and no full-screen bitmap to copy.
      entry.fill = UP.plainFill(text);
      if (entry.fill) {
        entry.state = 'ready';
        return;
      }
      entry.img.src = URL.createObjectURL(new Blob([text], {type: 'image/svg+xml'}));
      entry.img.decode().then(function () { entry.state = 'ready'; }, function () {
        entry.state = 'failed';
        UP.log('sprite ' + entry.path + ' cannot be drawn by this browser; it is not drawn');
      });
    },

    // The next sprite no frame has asked for, in a task of its own, until there are none.
    loadQueuedSprite: function () {
      while (UP.spriteQueue.length) {
        const entry = UP.spriteQueue.shift();
        if (entry.state !== 'queued') continue;
        UP.loadSprite(entry);
        UP.later(UP.loadQueuedSprite);
        return;
      }
    },

    // The sprite of DrawList id `id` when its picture can be drawn now; one still to decode is
    // started. Null otherwise.
    readySprite: function (id) {
      const sprite = UP.sprites.get(UP.spriteNames[id]);
      if (!sprite) return null;
      // Before the first frame, decoding is started only while the frame's time lasts.
      if (sprite.state === 'queued' && (UP.shown || performance.now() < UP.rasterUntil)) UP.loadSprite(sprite);
      return sprite.state === 'ready' ? sprite : null;
    },

    loadSound: function (job) {
      const name = job[0], path = job[1];
      const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      if (!Offline) return;
      let bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        UP.log('audio: sound ' + path + ' cannot be read (' + e + '); it stays silent');
        return;
      }
      // Decoded with an offline context: no audio context before the first touch, and an
      // AudioBuffer plays on any context.
      const copy = bytes.slice().buffer;
      new Offline(1, 1, 44100).decodeAudioData(copy, function (buffer) {
        UP.audio.buffers.set(name, buffer);
        UP.audio.voices.forEach(function (v, voice) { if (!v.source && v.clip === name) UP.startVoice(voice, v); });
      }, function () {
        UP.log('audio: sound ' + path + ' cannot be decoded by this browser; it stays silent');
      });
    },

    // ---- sprites ----

    // The SVG stretched to whatever box it is drawn into (as the desktop does), with an
    // intrinsic size so every browser can draw it on a canvas.
    fitSvg: function (text) {
      // The root tag's attributes rewritten as text: no document is parsed for it.
      const root = /<svg\b[^>]*>/.exec(text);
      if (!root) return text;
      let tag = root[0];
      const attribute = function (name) {
        return new RegExp('\\s' + name + '\\s*=\\s*"([^"]*)"');
      };
      const get = function (name) {
        const m = attribute(name).exec(tag);
        return m ? m[1] : null;
      };
      const set = function (name, value) {
        const re = attribute(name);
        tag = re.test(tag) ? tag.replace(re, ' ' + name + '="' + value + '"') : tag.replace(/^<svg\b/, '<svg ' + name + '="' + value + '"');
      };
      let box = get('viewBox');
      const w = parseFloat(get('width')), h = parseFloat(get('height'));
      if (!box && w > 0 && h > 0) box = '0 0 ' + w + ' ' + h;
      if (box) {
        set('viewBox', box);
        const n = box.split(/[\s,]+/).map(parseFloat);
        if (n.length === 4 && n[2] > 0 && n[3] > 0) {
          set('width', String(n[2]));
          set('height', String(n[3]));
        }
      }
      set('preserveAspectRatio', 'none');
      return text.slice(0, root.index) + tag + text.slice(root.index + root[0].length);
    },

    // The fill of an SVG that is a single rectangle over its whole box, in a plain colour or a
    // top-to-bottom linear gradient: {stops: [{at, r, g, b, a}], from, to} (colours 0..255,
    // the gradient's ends as fractions of the height), or null for any other picture.
    plainFill: function (text) {
      const body = text.replace(/<\?xml[^>]*>|<!--[\s\S]*?-->/g, '').trim();
      const root = /^<svg\b[^>]*>([\s\S]*)<\/svg>$/.exec(body);
      if (!root) return null;
      const attrs = function (tag) {
        const out = {};
        const re = /([\w:-]+)\s*=\s*"([^"]*)"/g;
        for (let m; (m = re.exec(tag));) out[m[1]] = m[2];
        return out;
      };
      const only = function (a, names) { return Object.keys(a).every(function (k) { return names.includes(k); }); };
      const box = attrs(/^<svg\b[^>]*>/.exec(body)[0]);
      const n = (box.viewBox || ('0 0 ' + box.width + ' ' + box.height)).split(/[\s,]+/).map(Number);
      if (n.length !== 4 || !(n[2] > 0 && n[3] > 0)) return null;
      const colour = function (hex, opacity) {
        const m = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(hex || '');
        const o = opacity === undefined ? 1 : Number(opacity);
        if (!m || !(o >= 0 && o <= 1)) return null;
        const h = m[1].length === 3 ? m[1].replace(/./g, '$&$&') : m[1];
        return {r: parseInt(h.slice(0, 2), 16), g: parseInt(h.slice(2, 4), 16), b: parseInt(h.slice(4, 6), 16), a: o};
      };
      const fraction = function (v, fallback) {
        if (v === undefined) return fallback;
        const x = /%$/.test(v) ? parseFloat(v) / 100 : Number(v);
        return Number.isFinite(x) ? x : NaN;
      };
      let content = root[1];
      let gradient = null;
      const defs = /<defs>\s*<linearGradient\b([^>]*)>([\s\S]*?)<\/linearGradient>\s*<\/defs>/.exec(content);
      if (defs) {
        const g = attrs(defs[1]);
        if (!only(g, ['id', 'x1', 'y1', 'x2', 'y2'])) return null;
        if (fraction(g.x1, 0) !== 0 || fraction(g.x2, 1) !== 0) return null;  // top to bottom only
        const stops = [];
        const stopText = defs[2].replace(/<stop\b([^>]*)\/>/g, function (all, a) {
          const s = attrs(a);
          const c = only(s, ['offset', 'stop-color', 'stop-opacity']) ? colour(s['stop-color'], s['stop-opacity']) : null;
          const at = fraction(s.offset, 0);
          stops.push(c && at >= 0 && at <= 1 ? Object.assign(c, {at: Math.max(at, stops.length ? stops[stops.length - 1].at : 0)}) : null);
          return '';
        });
        if (stopText.trim() || !stops.length || stops.includes(null)) return null;
        gradient = {id: g.id, stops: stops, from: fraction(g.y1, 0), to: fraction(g.y2, 0)};
        if (!(gradient.to > gradient.from)) return null;
        content = content.slice(0, defs.index) + content.slice(defs.index + defs[0].length);
      }
      const rect = /^\s*<rect\b([^>]*)\/>\s*$/.exec(content);
      if (!rect) return null;
      const r = attrs(rect[1]);
      if (!only(r, ['x', 'y', 'width', 'height', 'fill'])) return null;
      const full = function (v, size) { return v === '100%' || Number(v) === size; };
      if (Number(r.x || 0) !== n[0] || Number(r.y || 0) !== n[1] || !full(r.width, n[2]) || !full(r.height, n[3])) return null;
      if (gradient) return r.fill === 'url(#' + gradient.id + ')' ? gradient : null;
      const plain = colour(r.fill);
      return plain ? {stops: [Object.assign(plain, {at: 0})], from: 0, to: 1} : null;
    },

    // Paints a plain fill into the w x h box centred on the origin, its colours multiplied by
    // the tint (the frame's alpha is already set); only the part where it is not clear. A plain
    // colour is a fill of the canvas; a gradient is painted into a picture of its own, kept
    // while its size and tint stay (the tint in steps of 4/255, as large rasters), so a frame
    // copies it rather than working out the gradient at every pixel.
    paintFill: function (fill, w, h, r, g, b) {
      const ctx = UP.ctx, stops = fill.stops;
      ++UP.page().plainFills;
      const level = function (v) { return Math.min(255, 4 * Math.round(Math.min(1, v) * 255 / 4)); };
      const tr = level(r), tg = level(g), tb = level(b);
      const tint = function (s) {
        return 'rgba(' + Math.round(s.r * tr / 255) + ',' + Math.round(s.g * tg / 255) + ',' + Math.round(s.b * tb / 255) + ',' + s.a + ')';
      };
      if (stops.length === 1) {
        if (stops[0].a <= 0) return;
        ctx.fillStyle = tint(stops[0]);
        ctx.fillRect(-w / 2, -h / 2, w, h);
        return;
      }
      // Beyond a clear first or last stop the gradient paints nothing.
      const y0 = fill.from * h, y1 = fill.to * h;
      const first = stops[0], last = stops[stops.length - 1];
      const top = Math.round(first.a <= 0 ? Math.max(0, y0 + first.at * (y1 - y0)) : 0);
      const bottom = Math.round(last.a <= 0 ? Math.min(h, y0 + last.at * (y1 - y0)) : h);
      const pw = Math.max(1, Math.round(w));
      if (bottom <= top) return;
      const key = pw + 'x' + Math.round(h) + '|' + tr + ',' + tg + ',' + tb;
      if (!fill.picture || fill.key !== key) {
        const canvas = fill.picture || document.createElement('canvas');
        canvas.width = pw;
        canvas.height = bottom - top;
        const cx = canvas.getContext('2d');
        const gradient = cx.createLinearGradient(0, y0 - top, 0, y1 - top);
        for (const s of stops) gradient.addColorStop(s.at, tint(s));
        cx.fillStyle = gradient;
        cx.fillRect(0, 0, pw, bottom - top);
        fill.picture = canvas;
        fill.key = key;
      }
      ctx.drawImage(fill.picture, -w / 2, -h / 2 + top, w, bottom - top);
    },

    // The size a changing sprite is rasterised at: the step at or above `v` pixels.
    sizeStep: function (v) {
      const k = Math.ceil(Math.log2(Math.max(1, v)) * UP.SIZE_STEPS_PER_OCTAVE - 1e-6);
      return Math.max(1, Math.round(Math.pow(2, k / UP.SIZE_STEPS_PER_OCTAVE)));
    },

    // The sprite's picture to draw into a w x h box: a raster of it at that size when it is
    // kept at that size (upright and asked for in an earlier frame too, or prepared, or
    // `exactSize`), else at the size step above; made now while the frame's rasterising time
    // lasts (`force`: in any case), else another raster of the same picture stands in. Null
    // when there is nothing to draw yet.
    raster: function (id, w, h, r, g, b, upright, force, exactSize) {
      const sprite = UP.readySprite(id);
      if (!sprite) return null;
      if (sprite.fill) return sprite.fill;  // painted by the canvas itself: nothing to rasterise
      const white = r >= 0.999 && g >= 0.999 && b >= 0.999;
      const pw = Math.max(1, Math.round(w)), ph = Math.max(1, Math.round(h));
      // A large picture's tint in steps of 4/255 (a sky that changes colour as the run climbs
      // makes a raster every few steps, not every frame).
      const step = pw * ph >= UP.LARGE_PICTURE ? 4 : 1;
      const level = function (v) { return step * Math.round(v * 255 / step); };
      const picture = id + (white ? '' : '|' + level(r) + ',' + level(g) + ',' + level(b));
      const exactKey = picture + '|' + pw + 'x' + ph;
      let key = exactKey, rw = pw, rh = ph;
      let hit = UP.rasters.get(exactKey);
      if (!hit) {
        const seen = UP.sizeSeen.get(exactKey);
        if (upright) UP.sizeSeen.set(exactKey, UP.frame);
        const exact = force || exactSize || !UP.shown || (upright && seen !== undefined && seen < UP.frame);
        if (!exact) {
          rw = UP.sizeStep(w);
          rh = UP.sizeStep(h);
          key = picture + '|' + rw + 'x' + rh;
          hit = UP.rasters.get(key);
        }
      }
      if (hit) {
        hit.used = UP.frame;
        return hit.canvas;
      }
      if (rw > 4096 || rh > 4096) return white ? sprite.img : null;
      // A tint is laid on the untinted raster of the same size (copies of pixels, no SVG
      // drawn again): a sky whose colour changes as the run climbs costs no rasterising.
      const source = white ? sprite.img : UP.raster(id, rw, rh, 1, 1, 1, true, force, true);
      if (!source) return null;
      if (!force && performance.now() >= UP.rasterUntil) {
        if (!UP.shown) return null;  // the first frame waits until its pictures are all made
        const standIn = UP.newestRaster.get(picture);
        if (standIn) return standIn;
        // Nothing of the picture yet: made now, late as it is.
      }
      const canvas = document.createElement('canvas');
      canvas.width = rw;
      canvas.height = rh;
      const cx = canvas.getContext('2d');
      cx.drawImage(source, 0, 0, rw, rh);
      if (!white) {  // the tint multiplies the sprite's colours, within its own shape
        cx.globalCompositeOperation = 'multiply';
        cx.fillStyle = 'rgb(' + Math.min(255, level(r)) + ',' + Math.min(255, level(g)) + ',' + Math.min(255, level(b)) + ')';
        cx.fillRect(0, 0, rw, rh);
        cx.globalCompositeOperation = 'destination-in';
        cx.drawImage(source, 0, 0, rw, rh);
      }
      UP.rasters.set(key, {canvas: canvas, used: UP.frame});
      UP.newestRaster.set(picture, canvas);
      if (white) ++UP.page().svgRasters;
      return canvas;
    },

    // Queued sprites rasterised at their sizes for up to PREPARE_MS, after a frame is drawn.
    prepareSome: function () {
      const queue = UP.prepareQueue;
      if (!queue || !queue.length) return;
      const until = performance.now() + UP.PREPARE_MS;
      const waiting = [];  // sprites still decoding: tried again after the next frame
      while (queue.length && performance.now() < until) {
        const job = queue.shift();
        if (!UP.raster(job[0], job[1], job[2], job[3], job[4], job[5], true, true)) {
          const sprite = UP.sprites.get(UP.spriteNames[job[0]]);
          if (sprite && sprite.state === 'loading') waiting.push(job);
        }
      }
      for (const job of waiting) queue.push(job);
    },

    // Makes the pictures the images of a frame's commands need while the frame's rasterising
    // time lasts; false when some are still to make (a sprite that cannot be drawn needs none).
    picturesMade: function (f, count) {
      let made = true;  // every command looked at, so each sprite still to decode is started
      let i = 0;
      while (i < count) {
        const op = f[i];
        if (op === 1) {
          const id = f[i + 1], w = f[i + 4], h = f[i + 5];
          const sprite = id >= 0 ? UP.sprites.get(UP.spriteNames[id]) : null;
          if (sprite && sprite.state !== 'failed' && w > 0 && h > 0 && f[i + 10] > 0) {
            const upright = f[i + 6] === 0;
            const dw = upright ? Math.round(w) : w, dh = upright ? Math.round(h) : h;
            if (!UP.raster(id, dw, dh, f[i + 7], f[i + 8], f[i + 9], upright, false)) made = false;
          }
        }
        const next = UP.commandLength(f, i);
        if (!next) break;
        i += next;
      }
      return made;
    },

    // The length of the command at f[i] (draw_encoding.h), 0 for one not known.
    commandLength: function (f, i) {
      switch (f[i]) {
        case 0: return 9;
        case 1: return 16;
        case 2: return 5;
        case 3: return 12;
        case 4: return 2 + 3 * f[i + 1];
        case 5: return 5;
        default: return 0;
      }
    },

    dropOldRasters: function () {
      if (UP.sizeSeen.size > UP.RASTERS_KEPT) {
        UP.sizeSeen.forEach(function (frame, k) {
          if (UP.frame - frame > 90) UP.sizeSeen.delete(k);
        });
      }
      if (UP.rasters.size <= UP.RASTERS_KEPT) return;
      UP.rasters.forEach(function (v, k) {
        if (UP.frame - v.used > 90) UP.rasters.delete(k);
      });
      UP.newestRaster.forEach(function (canvas, picture) {
        let kept = false;
        UP.rasters.forEach(function (v) { kept = kept || v.canvas === canvas; });
        if (!kept) UP.newestRaster.delete(picture);
      });
    },

    // The page beside the canvas continues the sky: the n colours at `at` spread from the
    // canvas's top to its bottom, the ends' colours beyond. No colours: the page's own.
    // Painted only when the colours or the canvas's place change (fit() marks the place).
    paintBands: function (f, at, n) {
      let same = !UP.bandsStale && UP.bandsColours !== undefined && UP.bandsColours.length === 3 * n;
      for (let k = 0; same && k < 3 * n; ++k) same = UP.bandsColours[k] === f[at + k];
      if (same) return;
      UP.bandsColours = Array.from(f.subarray(at, at + 3 * n));
      UP.bandsStale = false;
      const r = UP.canvas.getBoundingClientRect();
      const stops = [];
      for (let k = 0; k < n; ++k) {
        const y = r.top + (n > 1 ? k / (n - 1) : 0) * r.height;
        stops.push(UP.rgb(f[at + 3 * k], f[at + 3 * k + 1], f[at + 3 * k + 2]) + ' ' + y.toFixed(1) + 'px');
      }
      const key = stops.join(',');
      if (key === (UP.bandsKey || '')) return;
      UP.bandsKey = key;
      document.body.style.background = n > 1 ? 'linear-gradient(to bottom,' + key + ')' : '';
    },

    // The frame's shades laid one over the other as one colour, over the page beside the
    // canvas (#shade, between the page's bands and the canvas); none: clear.
    paintShade: function (s) {
      let r = 0, g = 0, b = 0, a = 0;  // premultiplied
      for (let k = 0; k < s.length; k += 4) {
        const sa = s[k + 3];
        r = s[k] * sa + r * (1 - sa);
        g = s[k + 1] * sa + g * (1 - sa);
        b = s[k + 2] * sa + b * (1 - sa);
        a = sa + a * (1 - sa);
      }
      const key = a > 0 ? UP.rgba(r / a, g / a, b / a, a) : '';
      if (key === (UP.shadeKey || '')) return;
      UP.shadeKey = key;
      const layer = document.getElementById('shade');
      if (layer) layer.style.background = key || 'transparent';
      UP.page().shade = key;
    },

    rgb: function (r, g, b) {
      const c = function (v) { return Math.round(Math.min(1, Math.max(0, v)) * 255); };
      return 'rgb(' + c(r) + ',' + c(g) + ',' + c(b) + ')';
    },
    rgba: function (r, g, b, a) {
      const c = function (v) { return Math.round(Math.min(1, Math.max(0, v)) * 255); };
      return 'rgba(' + c(r) + ',' + c(g) + ',' + c(b) + ',' + Math.min(1, Math.max(0, a)) + ')';
    },

    // ---- labels: the desktop's layout, with the browser's fonts ----

    font: function (bold, size) {
      return (bold ? 'bold ' : '') + Math.max(1, Math.min(512, Math.round(size))) + 'px ' + UP.FAMILY;
    },

    metrics: function (font, size) {
      let m = UP.fontMetrics.get(font);
      if (m) return m;
      UP.ctx.font = UP.ctxFont = font;
      const t = UP.ctx.measureText('Hg');
      const ascent = t.fontBoundingBoxAscent, descent = t.fontBoundingBoxDescent;
      m = ascent > 0 ? {ascent: ascent, descent: descent} : {ascent: 0.93 * size, descent: 0.24 * size};
      UP.fontMetrics.set(font, m);
      return m;
    },

    layoutLabel: function (spec) {
      const ctx = UP.ctx;
      const runs = spec.runs.map(function (r) {
        const font = UP.font(r.b, r.s);
        return {font: font, size: r.s, color: r.c, metrics: UP.metrics(font, r.s)};
      });
      const width = function (text, run) {
        if (UP.ctxFont !== runs[run].font) ctx.font = UP.ctxFont = runs[run].font;
        return ctx.measureText(text).width;
      };
      // Words, runs of spaces and line breaks, in order.
      const tokens = [];
      spec.runs.forEach(function (r, i) {
        const s = r.t.replace(/\r/g, '').replace(/\t/g, ' ');
        const re = /\n| +|[^ \n]+/g;
        let m;
        while ((m = re.exec(s)) !== null) {
          const kind = m[0] === '\n' ? 'break' : (m[0][0] === ' ' ? 'space' : 'word');
          tokens.push({kind: kind, text: m[0], run: i});
        }
      });
      // Greedy wrap: a word that would pass the right edge starts a new line (unless alone on
      // its line); the spaces before it are dropped. "\n" always breaks.
      const boxW = Math.round(spec.w), boxH = Math.round(spec.h);
      const lines = [{pieces: [], width: 0}];
      const add = function (tok, w) {
        const line = lines[lines.length - 1];
        const last = line.pieces[line.pieces.length - 1];
        if (last && last.run === tok.run) {
          last.text += tok.text;
        } else {
          line.pieces.push({text: tok.text, run: tok.run, x: line.width});
        }
        line.width += w;
      };
      let spaces = [];
      tokens.forEach(function (tok) {
        if (tok.kind === 'break') {
          spaces = [];
          lines.push({pieces: [], width: 0});
          return;
        }
        if (tok.kind === 'space') {
          spaces.push(tok);
          return;
        }
        let spaceW = 0;
        spaces.forEach(function (sp) { spaceW += width(sp.text, sp.run); });
        const w = width(tok.text, tok.run);
        const line = lines[lines.length - 1];
        if (spec.wrap && line.pieces.length && line.width + spaceW + w > boxW) {
          lines.push({pieces: [], width: 0});
        } else {
          spaces.forEach(function (sp) { add(sp, width(sp.text, sp.run)); });
        }
        spaces = [];
        add(tok, w);
      });
      // Each line as tall as its largest font; the runs of a line share one baseline.
      const empty = runs.length ? runs[0].metrics : {ascent: 0, descent: 0};
      let total = 0;
      lines.forEach(function (line) {
        let ascent = 0, descent = 0;
        line.pieces.forEach(function (p) {
          ascent = Math.max(ascent, runs[p.run].metrics.ascent);
          descent = Math.max(descent, runs[p.run].metrics.descent);
        });
        if (!line.pieces.length) {
          ascent = empty.ascent;
          descent = empty.descent;
        }
        line.ascent = ascent;
        line.height = ascent + descent;
        total += line.height;
      });
      // TextAlign: TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight.
      const column = spec.align % 3, row = Math.floor(spec.align / 3);
      let y = row === 0 ? 0 : (row === 2 ? boxH - total : Math.trunc((boxH - total) / 2));
      lines.forEach(function (line) {
        const x = column === 0 ? 0 : (column === 2 ? boxW - line.width : Math.trunc((boxW - line.width) / 2));
        line.y = y;
        line.pieces.forEach(function (p) { p.x += x; });
        y += line.height;
      });
      return {runs: runs, lines: lines};
    },

    drawLabel: function (id, x, y, alpha) {
      let label = UP.labels.get(id);
      if (!label) return;
      if (label.spec !== undefined) {
        label = UP.layoutLabel(JSON.parse(label.spec));
        UP.labels.set(id, label);
      }
      const ctx = UP.ctx;
      const bx = Math.round(x), by = Math.round(y);
      ctx.textBaseline = 'alphabetic';
      ctx.textAlign = 'left';
      ctx.globalAlpha = Math.min(1, Math.max(0, alpha));
      // The pieces to draw, with their font and colour, worked out once per label.
      if (!label.draws) {
        label.draws = [];
        label.lines.forEach(function (line) {
          line.pieces.forEach(function (p) {
            if (!/[^ ]/.test(p.text)) return;
            const run = label.runs[p.run];
            label.draws.push({text: p.text, x: p.x, y: line.y + line.ascent, font: run.font,
                              style: UP.rgba(run.color[0], run.color[1], run.color[2], run.color[3])});
          });
        });
      }
      for (const d of label.draws) {
        // The context's font is set only when it changes (slow to set, and to read back).
        if (UP.ctxFont !== d.font) ctx.font = UP.ctxFont = d.font;
        ctx.fillStyle = d.style;
        ctx.fillText(d.text, bx + d.x, by + d.y);
      }
      ctx.globalAlpha = 1;
    },

    // ---- the DrawList (draw_encoding.h gives the layout of each command) ----

    drawImage: function (f, i) {
      const sprite = f[i], x = f[i + 1], y = f[i + 2], w = f[i + 3], h = f[i + 4], angle = f[i + 5];
      const r = f[i + 6], g = f[i + 7], b = f[i + 8], a = f[i + 9];
      const flip = f[i + 10] !== 0, fill = f[i + 11], amount = Math.min(1, Math.max(0, f[i + 12]));
      const start = f[i + 13], clockwise = f[i + 14] !== 0;
      if (w <= 0 || h <= 0 || a <= 0) return;
      if (fill !== 0 && amount <= 0) return;
      const ctx = UP.ctx;
      // Upright images on whole pixels, the size they were rasterised at: no resampling.
      const upright = angle === 0;
      const cx = upright ? Math.round(x) + Math.round(w) / 2 : x + w / 2;
      const cy = upright ? Math.round(y) + Math.round(h) / 2 : y + h / 2;
      const dw = upright ? Math.round(w) : w, dh = upright ? Math.round(h) : h;
      const clipped = fill === 1 || fill === 2 || (fill === 3 && amount < 1);
      if (clipped) ctx.save();
      ctx.globalAlpha = Math.min(1, a);
      // The image's place, turn (counter-clockwise on screen) and mirror set in one transform
      // over the play area's origin: no state saved and restored for each image.
      const turn = upright ? 0 : -angle * Math.PI / 180;
      const cos = Math.cos(turn), sin = Math.sin(turn);
      ctx.setTransform(cos, sin, -sin, cos, UP.originX + cx, UP.originY + cy);
      if (clipped) {
        ctx.beginPath();
        if (fill === 1) {         // Horizontal: from the left (0) or the right (1)
          const cw = amount * dw;
          ctx.rect(start === 0 ? -dw / 2 : dw / 2 - cw, -dh / 2, cw, dh);
        } else if (fill === 2) {  // Vertical: from the bottom (0) or the top (1)
          const ch = amount * dh;
          ctx.rect(-dw / 2, start === 0 ? dh / 2 - ch : -dh / 2, dw, ch);
        } else {                  // Radial: from the top (0), right, bottom, left; a wedge
          const from = -Math.PI / 2 + start * Math.PI / 2;
          const sweep = amount * 2 * Math.PI * (clockwise ? 1 : -1);
          ctx.moveTo(0, 0);
          ctx.arc(0, 0, Math.hypot(dw, dh), from, from + sweep, !clockwise);
          ctx.closePath();
        }
        ctx.clip();
      }
      if (flip) ctx.scale(-1, 1);
      if (sprite < 0) {
        ctx.fillStyle = UP.rgb(r, g, b);
        ctx.fillRect(-dw / 2, -dh / 2, dw, dh);
      } else {
        const picture = UP.raster(sprite, dw, dh, r, g, b, upright, false);
        const known = UP.sprites.get(UP.spriteNames[sprite]);
        if (picture && picture.stops) {
          UP.paintFill(picture, dw, dh, r, g, b);
        } else if (picture) {
          ctx.drawImage(picture, -dw / 2, -dh / 2, dw, dh);
        } else if (!known) {
          ctx.fillStyle = '#f0f';  // a sprite the game names but the assets lack
          ctx.fillRect(-dw / 2, -dh / 2, dw, dh);
        } else if (known.state !== 'failed') {
          ++UP.missing;
        }
      }
      if (clipped) ctx.restore();
      ctx.setTransform(1, 0, 0, 1, UP.originX, UP.originY);
      ctx.globalAlpha = 1;
    },

    drawShape: function (f, i) {
      const kind = f[i], x = f[i + 1], y = f[i + 2], w = f[i + 3], h = f[i + 4];
      const r = f[i + 5], g = f[i + 6], b = f[i + 7];
      let a = f[i + 8];
      const radius = f[i + 9];
      let thickness = f[i + 10];
      if (a <= 0) return;
      const ctx = UP.ctx;
      ctx.save();
      if (kind === 0) {         // Circle: centre of dest, radius w / 2
        if (w > 0) {
          ctx.globalAlpha = Math.min(1, a);
          ctx.fillStyle = UP.rgb(r, g, b);
          ctx.beginPath();
          ctx.arc(x + w / 2, y + h / 2, w / 2, 0, 2 * Math.PI);
          ctx.fill();
        }
      } else if (kind === 1) {  // RoundedRect
        if (w > 0 && h > 0) {
          const k = Math.max(0, Math.min(radius, Math.min(w, h) / 2));
          ctx.globalAlpha = Math.min(1, a);
          ctx.fillStyle = UP.rgb(r, g, b);
          ctx.beginPath();
          ctx.moveTo(x + k, y);
          ctx.arcTo(x + w, y, x + w, y + h, k);
          ctx.arcTo(x + w, y + h, x, y + h, k);
          ctx.arcTo(x, y + h, x, y, k);
          ctx.arcTo(x, y, x + w, y, k);
          ctx.closePath();
          ctx.fill();
        }
      } else {                  // Line from (x, y) to (x + w, y + h)
        if (thickness > 0) {
          if (thickness < 1) {  // hairlines: one pixel, fainter
            a *= thickness;
            thickness = 1;
          }
          ctx.globalAlpha = Math.min(1, a);
          ctx.strokeStyle = UP.rgb(r, g, b);
          ctx.lineWidth = thickness;
          ctx.beginPath();
          ctx.moveTo(x, y);
          ctx.lineTo(x + w, y + h);
          ctx.stroke();
        }
      }
      ctx.restore();
    },

    // ---- the screen kept on while a run is played ----

    applyWakeLock: function () {
      const state = UP.page().wakeLock;
      const lock = UP.wakeLock;
      if (state.wanted && !lock && document.visibilityState === 'visible' && navigator.wakeLock && !UP.wakeLockAsked) {
        UP.wakeLockAsked = true;
        navigator.wakeLock.request('screen').then(function (sentinel) {
          UP.wakeLockAsked = false;
          UP.wakeLock = sentinel;
          state.held = true;
          sentinel.addEventListener('release', function () {
            if (UP.wakeLock === sentinel) UP.wakeLock = null;
            state.held = false;
          });
          UP.applyWakeLock();  // the wish may have changed while asking
        }, function (e) {
          UP.wakeLockAsked = false;
          if (!UP.wakeLockWarned) UP.log('the screen may turn off during play (no wake lock: ' + e + ')');
          UP.wakeLockWarned = true;
        });
      } else if (!state.wanted && lock) {
        UP.wakeLock = null;
        lock.release().catch(function () {});
      }
    },

    // ---- sound: WebAudio, started inside the first touch (phones allow no earlier) ----

    unlockAudio: function () {
      const au = UP.audio;
      if (au.unlocked) return;
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      if (!au.ctx) au.ctx = new Context();
      const started = au.ctx.resume ? au.ctx.resume() : null;
      const begin = function () {
        if (au.unlocked || au.ctx.state !== 'running') return;
        au.unlocked = true;
        UP.page().audioState = 'running';
        au.voices.forEach(function (v, voice) { if (!v.source) UP.startVoice(voice, v); });
      };
      if (started && started.then) started.then(begin, function () {});
      else begin();
    },

    suspendAudio: function (hidden) {
      const au = UP.audio;
      if (!au.ctx || !au.unlocked) return;
      if (hidden && au.ctx.suspend) au.ctx.suspend();
      else if (!hidden && au.ctx.resume) au.ctx.resume();
    },

    // Plays a voice whose clip is decoded on the running context; false when it cannot yet.
    startVoice: function (voice, v) {
      const au = UP.audio;
      const buffer = au.buffers.get(v.clip);
      if (!au.unlocked || !buffer) return false;
      const source = au.ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = v.loop;
      const gain = au.ctx.createGain();
      gain.gain.value = v.gain;
      source.connect(gain);
      gain.connect(au.ctx.destination);
      source.onended = function () {
        const now = au.voices.get(voice);
        if (!now || now.source !== source) return;
        au.voices.delete(voice);
        _updraft_web_voice_ended(voice);
      };
      v.source = source;
      v.node = gain;
      source.start();
      ++UP.page().soundsStarted;
      return true;
    },
  },

  updraft_js_init__deps: ['$UP'],
  updraft_js_init: function () {
    UP.start();
    UP.page();
    UP.listen();
    UP.fit();
  },

  // Sprites and sounds are queued here and loaded by the start's slices (updraft_js_start).
  updraft_js_load_sprite__deps: ['$UP'],
  updraft_js_load_sprite: function (namePtr, pathPtr) {
    const entry = {img: new Image(), path: UTF8ToString(pathPtr), state: 'queued'};
    UP.sprites.set(UTF8ToString(namePtr), entry);
    UP.spriteQueue.push(entry);
  },

  updraft_js_load_sound__deps: ['$UP'],
  updraft_js_load_sound: function (namePtr, pathPtr) {
    UP.soundQueue.push([UTF8ToString(namePtr), UTF8ToString(pathPtr)]);
  },

  // The start in tasks of its own: the queued sounds in slices of up to SLICE_MS, then the
  // game's own pieces (updraft_web_start_step), one a task; then the animation frames, and the
  // sprites no frame has asked for yet, one a task.
  updraft_js_start__deps: ['$UP'],
  updraft_js_start: function () {
    const run = function () {
      const tick = function () {
        requestAnimationFrame(tick);
        _updraft_web_refresh(performance.now());
      };
      requestAnimationFrame(tick);
    };
    const slice = function () {
      if (UP.soundQueue.length) {
        const until = performance.now() + UP.SLICE_MS;
        do UP.loadSound(UP.soundQueue.shift());
        while (UP.soundQueue.length && performance.now() < until);
      } else if (!_updraft_web_start_step()) {  // one of the game's pieces a task: each may be long
        run();
        UP.later(UP.loadQueuedSprite);
        return;
      }
      UP.later(slice);
    };
    UP.later(slice);
  },

  updraft_js_define_sprite__deps: ['$UP'],
  updraft_js_define_sprite: function (id, namePtr) {
    UP.spriteNames[id] = UTF8ToString(namePtr);
  },

  updraft_js_define_label__deps: ['$UP'],
  // Laid out when first drawn (a scene's load defines every label it may show).
  updraft_js_define_label: function (id, jsonPtr) {
    UP.labels.set(id, {spec: UTF8ToString(jsonPtr)});
  },

  updraft_js_drop_label__deps: ['$UP'],
  updraft_js_drop_label: function (id) {
    UP.labels.delete(id);
  },

  updraft_js_render__deps: ['$UP'],
  updraft_js_render: function (ptr, count) {
    const f = HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count);
    const ctx = UP.ctx;
    // The first frame is drawn once every picture in it is made (a slice of them at each
    // refresh until then, the page showing its loading line meanwhile).
    UP.rasterUntil = performance.now() + (UP.shown ? UP.RASTER_MS : UP.SLICE_MS);
    if (!UP.shown && !UP.picturesMade(f, count)) return;
    UP.shown = true;
    UP.missing = 0;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.imageSmoothingEnabled = true;
    UP.originX = 0;  // the play area's corner on the canvas (drawImage sets its transforms over it)
    UP.originY = 0;
    let clipped = false;
    let banded = false;
    const shades = [];
    let i = 0;
    while (i < count) {
      const op = f[i];
      if (op === 0) {         // Clear, and the play area the rest is drawn in
        ctx.fillStyle = UP.rgb(f[i + 1], f[i + 2], f[i + 3]);
        ctx.fillRect(0, 0, UP.canvas.width, UP.canvas.height);
        const vx = f[i + 5], vy = f[i + 6], vw = f[i + 7], vh = f[i + 8];
        if (vw > 0 && vh > 0 && !clipped) {
          clipped = true;
          ctx.save();
          ctx.beginPath();
          ctx.rect(vx, vy, vw, vh);
          ctx.clip();
          ctx.translate(vx, vy);
          UP.originX = vx;
          UP.originY = vy;
        }
        i += 9;
      } else if (op === 1) {  // Image
        UP.drawImage(f, i + 1);
        i += 16;
      } else if (op === 2) {  // Label
        UP.drawLabel(f[i + 1], f[i + 2], f[i + 3], f[i + 4]);
        i += 5;
      } else if (op === 3) {  // Shape
        UP.drawShape(f, i + 1);
        i += 12;
      } else if (op === 4) {  // Bands: the page around the canvas
        const n = f[i + 1];
        UP.paintBands(f, i + 2, n);
        banded = true;
        i += 2 + 3 * n;
      } else if (op === 5) {  // Shade: over the whole canvas, and the page around it
        const a = Math.min(1, Math.max(0, f[i + 4]));
        ctx.save();
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.fillStyle = UP.rgba(f[i + 1], f[i + 2], f[i + 3], a);
        ctx.fillRect(0, 0, UP.canvas.width, UP.canvas.height);
        ctx.restore();
        shades.push(f[i + 1], f[i + 2], f[i + 3], a);
        i += 5;
      } else {
        UP.log('draw: unknown command ' + op + ' at ' + i + '; the rest of the frame is not drawn');
        break;
      }
    }
    if (clipped) ctx.restore();
    UP.ctxFont = null;  // the restore may have put back another font
    if (!banded && UP.bandsKey) UP.paintBands(f, 0, 0);
    UP.paintShade(shades);
    ++UP.frame;
    UP.prepareSome();
    UP.dropOldRasters();
    const page = UP.page();
    const now = performance.now();
    if (page.framesDrawn === 0) {
      page.firstFrameAt = now;
      page.firstFrameMissing = UP.missing;
      if (performance.mark) performance.mark('updraft-first-frame');  // for the page's tools (Lighthouse's user timings)
    }
    ++page.framesDrawn;
    page.drawTimes.push(now);
    if (page.drawTimes.length > 20000) page.drawTimes.splice(0, 10000);
  },

  // The sprites of these commands (a scene's load) queued to be rasterised at their sizes a
  // few milliseconds after each frame (UP.PREPARE_MS), so the frames that draw them later
  // need no more than a copy and no one task does them all. Draws nothing.
  updraft_js_prepare__deps: ['$UP'],
  updraft_js_prepare: function (ptr, count) {
    const f = HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count);
    UP.prepareQueue = [];
    for (let i = 0, next; i < count && (next = UP.commandLength(f, i)); i += next) {
      if (f[i] === 1 && f[i + 1] >= 0 && f[i + 4] > 0 && f[i + 5] > 0 && f[i + 6] === 0) {  // upright sprites
        UP.prepareQueue.push([f[i + 1], Math.round(f[i + 4]), Math.round(f[i + 5]), f[i + 7], f[i + 8], f[i + 9]]);
      }
    }
  },

  updraft_js_audio_available__deps: ['$UP'],
  updraft_js_audio_available: function () {
    return (window.AudioContext || window.webkitAudioContext) ? 1 : 0;
  },

  updraft_js_audio_start__deps: ['$UP'],
  updraft_js_audio_start: function (voice, clipPtr, gain, loop) {
    const v = {clip: UTF8ToString(clipPtr), gain: gain, loop: loop !== 0, source: null, node: null};
    if (UP.startVoice(voice, v)) {
      UP.audio.voices.set(voice, v);
      return 1;
    }
    if (!v.loop) return 0;  // an effect that cannot sound now is lost; a loop waits
    UP.audio.voices.set(voice, v);
    return 1;
  },

  updraft_js_audio_stop__deps: ['$UP'],
  updraft_js_audio_stop: function (voice) {
    const v = UP.audio.voices.get(voice);
    if (!v) return;
    UP.audio.voices.delete(voice);
    if (v.source) {
      v.source.onended = null;
      try { v.source.stop(); } catch (e) {}
    }
  },

  updraft_js_audio_gain__deps: ['$UP'],
  updraft_js_audio_gain: function (voice, gain) {
    const v = UP.audio.voices.get(voice);
    if (!v) return;
    v.gain = gain;
    if (v.node) v.node.gain.value = gain;
  },

  $newUTF8: function (s) {
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  },

  updraft_js_storage_get__deps: ['$UP', '$newUTF8', 'malloc'],
  updraft_js_storage_get: function (namePtr) {
    try {
      const text = window.localStorage.getItem(UTF8ToString(namePtr));
      return text === null ? 0 : newUTF8(text);
    } catch (e) {
      if (!UP.storageWarned) UP.log('prefs: the browser\'s storage cannot be read (' + e + '); starting from defaults');
      UP.storageWarned = true;
      return 0;
    }
  },

  updraft_js_storage_set__deps: ['$newUTF8', 'malloc'],
  updraft_js_storage_set: function (namePtr, textPtr) {
    try {
      window.localStorage.setItem(UTF8ToString(namePtr), UTF8ToString(textPtr));
      return 0;
    } catch (e) {
      return newUTF8(String(e && e.message ? e.message : e));
    }
  },

  // The page's prefers-reduced-motion, asked every frame: the query's answer is a property.
  updraft_js_reduced_motion__deps: ['$UP'],
  updraft_js_reduced_motion: function () {
    try {
      UP.motionQuery = UP.motionQuery || window.matchMedia('(prefers-reduced-motion: reduce)');
      return UP.motionQuery.matches ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },
  updraft_js_keep_awake__deps: ['$UP'],
  updraft_js_keep_awake: function (on) {
    UP.page().wakeLock.wanted = on !== 0;
    UP.applyWakeLock();
  },

  updraft_js_storage_remove: function (namePtr) {
    try {
      window.localStorage.removeItem(UTF8ToString(namePtr));
    } catch (e) {}
  },

  updraft_js_storage_names__deps: ['$newUTF8', 'malloc'],
  updraft_js_storage_names: function () {
    try {
      const s = window.localStorage, names = [];
      for (let i = 0; i < s.length; ++i) names.push(s.key(i));
      return newUTF8(names.join('\n'));
    } catch (e) {
      return 0;
    }
  },

  updraft_js_storage_open_elsewhere__deps: ['$STORE'],
  updraft_js_storage_open_elsewhere: function () {
    return STORE.lock === 'taken' ? 1 : 0;
  },

  // Kept progress. Before the game starts (it waits for the answer), the page asks the
  // browser's locks whether another tab has the game: the first tab holds the lock for as long
  // as it lives, and a second one plays on without saving (StoragePrefs). A reload's old page
  // lets go of the lock as it goes, so a short wait tells a reload from a second tab. And it
  // asks for persistent storage, so the browser does not clear the progress when space runs
  // short; a refusal is said once, and the game plays on.
  $STORE__deps: ['$UP'],
  $STORE__postset: 'STORE.begin();',
  $STORE: {
    lock: 'unknown',  // 'held', or 'taken' by another tab; 'unknown' where the browser has no locks
    WAIT_MS: 500,
    begin: function () {
      if (navigator.locks && navigator.locks.request) {
        let waiting = true;
        const answered = function (state) {
          if (!waiting) return;  // a lock granted later (the other tab gone) changes nothing now
          waiting = false;
          STORE.lock = state;
          removeRunDependency('updraft-storage-lock');
        };
        addRunDependency('updraft-storage-lock');
        const giveUp = setTimeout(function () { answered('taken'); }, STORE.WAIT_MS);
        navigator.locks.request('updraft/prefs.json', function () {
          clearTimeout(giveUp);
          answered('held');
          return new Promise(function () {});  // held until the page goes
        }).catch(function () {
          clearTimeout(giveUp);
          answered('unknown');
        });
      }
      if (navigator.storage && navigator.storage.persist) {
        navigator.storage.persisted().then(function (already) { return already || navigator.storage.persist(); })
          .then(function (granted) {
            UP.page().storagePersisted = granted;
            if (!granted) UP.log('prefs: the browser has not made this game\'s storage persistent; it may clear the progress when space runs short');
          }, function (e) {
            UP.page().storagePersisted = false;
            UP.log('prefs: persistent storage cannot be asked for (' + e + ')');
          });
      }
    },
  },

  updraft_js_vibrate__deps: ['$UP'],
  updraft_js_vibrate: function (ms) {
    if (!navigator.vibrate) return;
    try {
      if (navigator.vibrate(ms)) ++UP.page().vibrations;
    } catch (e) {}
  },
});
