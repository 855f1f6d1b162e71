// The page around the emulated PC (vgademo.js, built from the same sources as
// the native program): it starts scenes, hands the keys typed on the picture
// to the PC's keyboard, draws the latest frame at every display refresh,
// scaled as the window scales it, and offers the window's controls.
//
// window.vgademo is the same for scripts (the browser test uses it):
//   ready              a promise, settled once the page can run scenes
//   scenes             [{name, summary, keys, script}]
//   run(scene, script, {hashes, speed})
//                      starts the scene from power-on with that key script
//                      (empty: none), each frame's hash recorded if asked,
//                      at that speed (-3 to 3, or 'flat'); a promise of
//                      {status, console, error, frames, hashes} once the
//                      program ends (null when another run replaced it)
//   frame()            the number of the latest frame shown
//   shown()            {width, height, shape} of the picture last drawn
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const context = canvas.getContext('2d');
  // The picture at its own size, then repeated by whole factors: the
  // browser's interpolation then has only the small rest to blend.
  const source = document.createElement('canvas');
  const repeated = document.createElement('canvas');

  const Views = { picture: 0, memory: 1, planes: 2 };
  const kFrameRate = 70.086;
  const kMaxSpeedShift = 3;

  let mod = null;
  let scenes = [];
  let scene = null;
  let view = Views.picture;
  let speed = { shift: 0, flatOut: false };
  let presented = { width: 0, height: 0, shape: 0, boxW: 0, boxH: 0 };
  const swallowed = new Set(); // codes of the page's own keys held down

  const text = (pointer) => mod.UTF8ToString(pointer);

  // --- Runs ---------------------------------------------------------------------

  let wanted = null;
  let looping = false;
  let running = false;

  function run(name, script, options = {}) {
    return new Promise((resolve) => {
      if (wanted) wanted.resolve(null);
      wanted = { name, script, options, resolve };
      mod._web_stop();
      if (!looping) runQueue();
    });
  }

  // One run at a time: a new one stops the one in progress and begins once
  // its program has unwound.
  async function runQueue() {
    looping = true;
    while (wanted) {
      const w = wanted;
      wanted = null;
      mod._web_record_hashes(w.options.hashes ? 1 : 0);
      if (w.options.speed !== undefined) setSpeed(w.options.speed);
      setPaused(false);
      selectScene(w.name);
      running = true;
      updateStatus();
      const status = await mod.ccall('web_run', 'number', ['string', 'string'], [w.name, w.script],
        { async: true });
      running = false;
      const result = {
        status,
        console: text(mod._web_console()),
        error: text(mod._web_error()),
        frames: mod._web_frame(),
        hashes: w.options.hashes ? text(mod._web_hashes()) : '',
      };
      ended = status === -1 ? null : result;
      if (result.error) console.warn('vgademo: ' + result.error);
      updateStatus();
      w.resolve(result);
    }
    looping = false;
  }
  let ended = null;

  function restart(demonstration) {
    run(scene.name, demonstration ? scene.script : '');
    canvas.focus({ preventScroll: true });
  }

  function selectScene(name) {
    scene = scenes.find((s) => s.name === name) || scenes[0];
    $('scene').value = scene.name;
    $('summary').textContent = scene.summary;
    $('keys').textContent = scene.keys ? 'Keys: ' + scene.keys + '.' : '';
    const url = new URL(window.location.href);
    if (url.searchParams.get('scene') !== scene.name) {
      url.searchParams.set('scene', scene.name);
      window.history.replaceState(null, '', url);
    }
  }

  // --- Controls -----------------------------------------------------------------

  function setSpeed(value) {
    if (value === 'flat') speed = { shift: speed.shift, flatOut: true };
    else speed = { shift: Math.max(-kMaxSpeedShift, Math.min(kMaxSpeedShift, Number(value))), flatOut: false };
    mod._web_speed(speed.shift, speed.flatOut ? 1 : 0);
    $('speed').value = speed.flatOut ? 'flat' : String(speed.shift);
    updateStatus();
  }

  function setPaused(on) {
    mod._web_pause(on ? 1 : 0);
    $('pause').textContent = on ? 'Go on' : 'Pause';
    updateStatus();
  }

  function step() {
    mod._web_step();
    $('pause').textContent = 'Go on';
  }

  function setView(v) {
    view = v;
    $('view').value = String(v);
  }

  function speedText() {
    if (speed.flatOut) return 'flat out';
    return speed.shift >= 0 ? `${1 << speed.shift}x` : `1/${1 << -speed.shift}x`;
  }

  // --- Status -------------------------------------------------------------------

  let rate = { frame: 0, time: 0, fps: 0 };

  function updateStatus() {
    if (!mod) return;
    const frame = mod._web_frame();
    const parts = [scene ? scene.name : '', `frame ${frame}`];
    if (running) {
      if (mod._web_paused()) parts.push('paused');
      else parts.push(`${rate.fps.toFixed(1)} frames a second`, speedText());
    } else if (ended) {
      parts.push(`the program ended with status ${ended.status}` + (ended.error ? `: ${ended.error}` : ''));
    }
    if (view !== Views.picture) parts.push(view === Views.memory ? 'video memory' : 'video memory planes');
    $('status').textContent = parts.join(' \u00b7 ');
  }

  function measureRate(now) {
    const frame = mod._web_frame();
    if (rate.time === 0 || frame < rate.frame) {
      rate = { frame, time: now, fps: 0 };
    } else if (now - rate.time >= 1000) {
      rate = { frame, time: now, fps: ((frame - rate.frame) * 1000) / (now - rate.time) };
      updateStatus();
    }
  }

  // --- Drawing ------------------------------------------------------------------

  // The latest frame (or text screen, or memory view), redrawn when it has
  // changed or the canvas has a new size.
  function draw(now) {
    requestAnimationFrame(draw);
    measureRate(now);
    const changed = mod._web_render(view);
    const width = mod._web_width(0);
    const height = mod._web_height(0);
    const shape = mod._web_shape(0);
    if (width === 0) return;
    if (changed) {
      if (source.width !== width || source.height !== height) {
        source.width = width;
        source.height = height;
      }
      // Memory growth replaces the buffer: a view of it is taken afresh.
      const pixels = new Uint8ClampedArray(mod.HEAPU8.buffer, mod._web_pixels(0), width * height * 4);
      source.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    }
    if (String(shape) !== canvas.style.getPropertyValue('--shape')) canvas.style.setProperty('--shape', String(shape));
    const ratio = window.devicePixelRatio || 1;
    const boxW = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const boxH = Math.max(1, Math.round(canvas.clientHeight * ratio));
    const same = presented.width === width && presented.height === height && presented.shape === shape &&
      presented.boxW === boxW && presented.boxH === boxH;
    if (!changed && same) return;
    presented = { width, height, shape, boxW, boxH };
    present(width, height, shape, boxW, boxH);
  }

  // Sharp scaling, as the window's: each pixel repeated by the largest whole
  // factors that fit, the small rest interpolated.
  function present(width, height, shape, boxW, boxH) {
    if (canvas.width !== boxW || canvas.height !== boxH) {
      canvas.width = boxW;
      canvas.height = boxH;
    }
    const fit = new Int32Array(mod.HEAPU8.buffer, mod._web_fit(width, height, shape, boxW, boxH), 4);
    const [w, h, kx, ky] = fit;
    if (repeated.width !== width * kx || repeated.height !== height * ky) {
      repeated.width = width * kx;
      repeated.height = height * ky;
    }
    const r = repeated.getContext('2d');
    r.imageSmoothingEnabled = false;
    r.drawImage(source, 0, 0, repeated.width, repeated.height);
    context.fillStyle = '#000';
    context.fillRect(0, 0, boxW, boxH);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';
    context.drawImage(repeated, Math.floor((boxW - w) / 2), Math.floor((boxH - h) / 2), w, h);
  }

  // What the view shows as a PNG: the picture as vgademo --png writes it
  // (every second scan line of a 200-row mode), the text screen, or the
  // memory view.
  function savePng(which) {
    mod._web_capture(which);
    const width = mod._web_width(1);
    const height = mod._web_height(1);
    if (width === 0) return;
    const pixels = new Uint8ClampedArray(mod.HEAPU8.buffer, mod._web_pixels(1), width * height * 4);
    const picture = document.createElement('canvas');
    picture.width = width;
    picture.height = height;
    picture.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    const kind = which === Views.picture ? '' : which === Views.memory ? '-vram' : '-planes';
    const name = `vgademo-${scene.name}-${String(mod._web_frame()).padStart(4, '0')}${kind}.png`;
    picture.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  // --- Keys -----------------------------------------------------------------------

  // The page's own keys, as the window's: they never reach the program.
  function pageAction(e) {
    const ctrl = e.ctrlKey && !e.altKey;
    if (e.code === 'Pause' || (ctrl && e.code === 'KeyP')) return () => setPaused(!mod._web_paused());
    if (ctrl && e.code === 'Period') return step;
    if (ctrl && (e.code === 'Equal' || e.code === 'NumpadAdd')) return () => setSpeed(speed.shift + 1);
    if (ctrl && (e.code === 'Minus' || e.code === 'NumpadSubtract')) return () => setSpeed(speed.shift - 1);
    if (e.code === 'F12' && !e.ctrlKey && !e.altKey) return () => setView((view + 1) % 3);
    if (ctrl && e.code === 'F5') return () => savePng(view);
    if (e.altKey && !e.ctrlKey && e.code === 'Enter') return toggleFullscreen;
    return null;
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else canvas.requestFullscreen().catch(() => {});
  }

  // Ctrl or Alt pressed on its own waits this long before the program gets
  // it, as in the window: a page key that follows within it (Ctrl+P,
  // Alt+Enter) takes it as part of its chord, and the program never sees it.
  const kChordWaitMs = 300;
  const chordModifiers = ['ControlLeft', 'ControlRight', 'AltLeft', 'AltRight'];
  const waiting = new Map(); // modifier code -> its timer
  const given = new Set(); // codes the program has been given down
  const chordTaken = new Set(); // modifiers a page key took

  function give(code, down) {
    if (down) given.add(code);
    else given.delete(code);
    return withCode(code, () => mod._web_key(down ? 1 : 0));
  }

  function giveWaiting() {
    for (const [code, timer] of waiting) {
      clearTimeout(timer);
      give(code, true);
    }
    waiting.clear();
  }

  function onKeyDown(e) {
    if (e.metaKey || e.code === 'Tab') return; // the system's and the focus's
    const action = pageAction(e);
    if (action) {
      e.preventDefault();
      // The chord's modifiers are the page's too: one still waiting never
      // reaches the program, one it has had is let go of there now.
      for (const m of chordModifiers) {
        if (!(m.startsWith('Control') ? e.ctrlKey : e.altKey)) continue;
        if (waiting.has(m)) {
          clearTimeout(waiting.get(m));
          waiting.delete(m);
          chordTaken.add(m);
        } else if (given.has(m)) {
          give(m, false);
          chordTaken.add(m);
        }
      }
      if (!e.repeat || action === step) action();
      swallowed.add(e.code);
      return;
    }
    // The PC's keyboard repeats a held key by itself.
    if (e.repeat) {
      if (withCode(e.code, () => mod._web_is_key())) e.preventDefault();
      return;
    }
    if (chordModifiers.includes(e.code)) {
      e.preventDefault();
      if (!waiting.has(e.code) && !given.has(e.code))
        waiting.set(e.code, setTimeout(() => {
          waiting.delete(e.code);
          give(e.code, true);
        }, kChordWaitMs));
      return;
    }
    giveWaiting(); // an ordinary key: the modifiers held are the program's
    if (give(e.code, true)) e.preventDefault();
  }

  function onKeyUp(e) {
    if (swallowed.delete(e.code) || chordTaken.delete(e.code)) {
      e.preventDefault();
      return;
    }
    if (e.metaKey || e.code === 'Tab') return;
    if (waiting.has(e.code)) {
      // A modifier pressed and let go of on its own: the program's after all.
      clearTimeout(waiting.get(e.code));
      waiting.delete(e.code);
      give(e.code, true);
    }
    if (give(e.code, false)) e.preventDefault();
  }

  // Keys let go of while another element or window has the focus never
  // come here.
  function onBlur() {
    for (const timer of waiting.values()) clearTimeout(timer);
    waiting.clear();
    given.clear();
    swallowed.clear();
    chordTaken.clear();
    mod._web_release_keys();
  }

  // The module's calls that take a key's code read it from a buffer of its
  // own: a ccall made while a run is suspended would take the run's place
  // in Asyncify's bookkeeping (see web_code_buffer in exports.cpp).
  function withCode(code, call) {
    if (code.length === 0 || code.length >= 32) return 0;
    mod.stringToUTF8(code, mod._web_code_buffer(), 32);
    return call();
  }

  // --- Start-up ---------------------------------------------------------------------

  function wire() {
    const select = $('scene');
    for (const s of scenes) {
      const option = document.createElement('option');
      option.value = s.name;
      option.textContent = s.name;
      select.append(option);
    }
    select.addEventListener('change', () => {
      selectScene(select.value);
      restart(false);
    });
    $('restart').addEventListener('click', () => restart(false));
    $('demo').addEventListener('click', () => restart(true));
    $('pause').addEventListener('click', () => setPaused(!mod._web_paused()));
    $('step').addEventListener('click', step);
    $('speed').addEventListener('change', (e) => setSpeed(e.target.value));
    $('view').addEventListener('change', (e) => setView(Number(e.target.value)));
    $('png').addEventListener('click', () => savePng(Views.picture));
    $('png-vram').addEventListener('click', () => savePng(view === Views.planes ? Views.planes : Views.memory));
    canvas.addEventListener('keydown', onKeyDown);
    canvas.addEventListener('keyup', onKeyUp);
    canvas.addEventListener('blur', onBlur);
    canvas.addEventListener('pointerdown', () => canvas.focus({ preventScroll: true }));
  }

  const ready = createVgademo().then((module) => {
    mod = module;
    scenes = JSON.parse(text(mod._web_scenes()));
    wire();
    $('loading').hidden = true;
    const params = new URL(window.location.href).searchParams;
    selectScene(params.get('scene') || 'rolscr');
    requestAnimationFrame(draw);
    if (!params.has('idle')) restart(params.has('demo'));
    window.vgademo.scenes = scenes;
  });
  ready.catch((error) => {
    $('loading').textContent = 'The demo could not start: ' + error;
    console.error(error);
  });

  window.vgademo = {
    ready,
    scenes,
    run,
    frame: () => (mod ? mod._web_frame() : 0),
    shown: () => ({ width: mod._web_width(0), height: mod._web_height(0), shape: mod._web_shape(0) }),
  };
})();
