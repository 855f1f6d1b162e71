// The web page in a real browser: Debian's Chromium, headless, driven by
// puppeteer-core (pinned in package.json beside this file, installed
// outside the source tree). Serves the site on a free port of 127.0.0.1
// and checks that
//   - the page lists the scenes vgademo lists;
//   - every scene, run with its demonstration script, gives the frames
//     vgademo --headless gives (their hashes), the same text and status;
//   - at 1x the page keeps the machine's 70.086 frames a second;
//   - keys typed on the picture reach the scroller (and do not scroll the
//     page), Escape ends it and the text screen is shown;
//   - pause and step hold and move the machine a frame at a time;
//   - the PNGs are the picture and the memory view;
//   - the page logs no error.
// Prints one line a check and "N passed, N failed"; exits 1 on a failure.
//
//   node browser_test.mjs --site DIR --vgademo PATH --modules DIR
//                         [--chromium PATH] [--bench] [--screenshot FILE]
//
// --modules is the node_modules folder that holds puppeteer-core; --bench
// also prints how fast each scene runs flat out; --screenshot writes a
// picture of the page during the scroller's demonstration and stops.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const { serve } = await import(join(here, '../../web/serve.mjs'));

const kFrameRate = 70.086;

function parseArgs(argv) {
  const args = { bench: false };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--bench') args.bench = true;
    else if (['--site', '--vgademo', '--modules', '--chromium', '--screenshot'].includes(a) && i + 1 < argv.length)
      args[a.slice(2)] = argv[++i];
    else {
      console.error(`browser test: unknown argument '${a}'`);
      process.exit(2);
    }
  }
  if (!args.site || !args.modules || (!args.vgademo && !args.screenshot)) {
    console.error('usage: node browser_test.mjs --site DIR --vgademo PATH --modules DIR [--chromium PATH] ' +
      '[--bench] [--screenshot FILE]');
    process.exit(2);
  }
  return args;
}

function findChromium(given) {
  if (given) return given;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(dir, name);
      try {
        readFileSync(path, { length: 1 });
        return path;
      } catch {
        // not here
      }
    }
  }
  return null;
}

const args = parseArgs(process.argv.slice(2));
const puppeteer = createRequire(join(resolve(args.modules), 'noop.js'))('puppeteer-core');
const chromium = findChromium(args.chromium);
if (!chromium) {
  console.error('browser test: no chromium on PATH (Debian package chromium)');
  process.exit(2);
}

// --- Running the checks -----------------------------------------------------------

let passed = 0;
let failed = 0;
async function check(name, body) {
  try {
    await body();
    passed++;
    console.log(`ok: ${name}`);
  } catch (error) {
    failed++;
    console.log(`FAILED: ${name}: ${error && error.message ? error.message : error}`);
  }
}
function expect(condition, message) {
  if (!condition) throw new Error(message);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = await serve(args.site, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), 'vgakit-chromium-'));
const flags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-background-timer-throttling',
  '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'];
// Chromium's sandbox does not start as root; only then is it turned off.
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: chromium, headless: true, args: flags, userDataDir: profile,
  defaultViewport: { width: 1000, height: 900 },
});

const problems = [];
async function openPage(query) {
  const page = await browser.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on('response', (r) => {
    if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  await page.goto(base + query, { waitUntil: 'load' });
  await page.evaluate(() => window.vgademo.ready);
  return page;
}

try {
  if (args.screenshot) {
    await screenshot(args.screenshot);
  } else {
    await runChecks();
  }
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
if (!args.screenshot) {
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
}

// --- The checks ------------------------------------------------------------------

function native(scene) {
  const dir = mkdtempSync(join(tmpdir(), 'vgakit-hashes-'));
  try {
    const file = join(dir, 'hashes.txt');
    const r = spawnSync(args.vgademo, ['--headless', '--scene', scene, '--frame-hashes', file],
      { encoding: 'utf8', maxBuffer: 1 << 24 });
    if (r.error) throw r.error;
    return { status: r.status, console: r.stdout, hashes: readFileSync(file, 'utf8') };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function firstDifference(a, b) {
  const x = a.split('\n');
  const y = b.split('\n');
  for (let i = 0; i < Math.max(x.length, y.length); i++)
    if (x[i] !== y[i]) return `line ${i + 1}: native '${x[i]}', page '${y[i]}'`;
  return '';
}

async function runChecks() {
  const page = await openPage('?idle');
  const scenes = await page.evaluate(() => window.vgademo.scenes);

  await check('the page lists the scenes vgademo lists', async () => {
    const listed = spawnSync(args.vgademo, ['--list-scenes'], { encoding: 'utf8' }).stdout;
    for (const s of scenes) {
      expect(listed.includes(s.name) && listed.includes(s.summary), `${s.name} is not listed as '${s.summary}'`);
      expect(s.keys.length > 0, `${s.name} says nothing of its keys`);
    }
    const names = listed.split('\n').filter((l) => /^\s*\S/.test(l)).length;
    expect(names === scenes.length, `vgademo lists ${names} scenes, the page ${scenes.length}`);
  });

  const speeds = [];
  for (const s of scenes) {
    await check(`${s.name}: the frames of its demonstration are vgademo --headless's`, async () => {
      const started = Date.now();
      const web = await page.evaluate((name, script) =>
        window.vgademo.run(name, script, { hashes: true, speed: 'flat' }), s.name, s.script);
      const ms = Date.now() - started;
      const want = native(s.name);
      expect(web, 'the run was replaced');
      expect(web.hashes.length > 0, 'no frames');
      const diff = firstDifference(want.hashes, web.hashes);
      expect(!diff, `frames differ at ${diff}`);
      expect(web.status === want.status, `status ${web.status}, vgademo's ${want.status}`);
      // vgademo writes the program's CR LF to its standard output as LF.
      const printed = web.console.replace(/\r\n/g, '\n');
      expect(printed === want.console,
        `printed ${JSON.stringify(printed)}, vgademo ${JSON.stringify(want.console)}`);
      speeds.push({ name: s.name, frames: web.frames, ms });
    });
  }
  if (args.bench) await bench(page, scenes);

  await check('at 1x the page shows 70.086 frames a second (within 2 %)', async () => {
    page.evaluate(() => { window.vgademo.run('pattern', '', { speed: 0 }); });
    await sleep(700);
    const a = await page.evaluate(() => ({ frame: window.vgademo.frame(), t: performance.now() }));
    await sleep(4000);
    const b = await page.evaluate(() => ({ frame: window.vgademo.frame(), t: performance.now() }));
    const rate = ((b.frame - a.frame) * 1000) / (b.t - a.t);
    console.log(`  ${rate.toFixed(2)} frames a second over ${((b.t - a.t) / 1000).toFixed(1)} s`);
    expect(Math.abs(rate / kFrameRate - 1) <= 0.02, `${rate.toFixed(2)} frames a second`);
  });

  await check('pause holds the machine and step moves it one frame (the buttons, Ctrl+. and Ctrl+P)', async () => {
    const frame = () => page.evaluate(() => window.vgademo.frame());
    await page.click('#pause');
    await sleep(200);
    const held = await frame();
    await sleep(300);
    expect(await frame() === held, 'frames went on while paused');
    await page.click('#step');
    await sleep(300);
    const stepped = await frame();
    expect(stepped === held + 1, `the Step button went from frame ${held} to ${stepped}`);
    // The page's own keys on the picture, as in the window.
    await page.focus('#screen');
    await page.keyboard.down('Control');
    await page.keyboard.press('Period');
    await page.keyboard.up('Control');
    await sleep(300);
    const again = await frame();
    expect(again === stepped + 1, `Ctrl+. went from frame ${stepped} to ${again}`);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyP');
    await page.keyboard.up('Control');
    await sleep(300);
    expect(await frame() > again + 5, 'Ctrl+P did not go on');
  });

  await check('keys typed on the picture move the scroller and Escape ends it', async () => {
    const ended = page.evaluate(() => window.vgademo.run('rolscr', '', { speed: 0 }));
    await sleep(300);
    await page.click('#screen');
    const focused = await page.evaluate(() => document.activeElement.id);
    expect(focused === 'screen', `the focus is on '${focused}'`);
    const scrollY = await page.evaluate(() => window.scrollY);
    await page.keyboard.down('ArrowRight');
    await sleep(1200); // held: a step every 25 frames, the keyboard repeating
    await page.keyboard.up('ArrowRight');
    await page.keyboard.down('ArrowDown');
    await sleep(500);
    await page.keyboard.up('ArrowDown');
    await sleep(600);
    const scrolled = await page.evaluate(() => window.scrollY);
    expect(scrolled === scrollY, `the arrow keys scrolled the page from ${scrollY} to ${scrolled}`);
    // The scroller looks at the keys between its steps: a key held for a
    // moment, as a person presses it, not a tap within one frame.
    await page.keyboard.down('Escape');
    await sleep(400);
    await page.keyboard.up('Escape');
    const result = await Promise.race([ended, sleep(5000).then(() => null)]);
    expect(result, 'Escape did not end the scroller');
    const m = /^x,y,\?(\d+) +(\d+) +\d+$/.exec(result.console.trim());
    expect(m, `printed ${JSON.stringify(result.console)}`);
    expect(Number(m[1]) >= 2 && Number(m[2]) >= 1, `the view is at ${m[1]},${m[2]}, not right and down of 0,0`);
    expect(result.status === 0, `status ${result.status}`);
    await sleep(100);
    const shown = await page.evaluate(() => window.vgademo.shown());
    expect(shown.width === 640 && shown.height === 400, `after the end the page shows ${shown.width} x ${shown.height}`);
  });

  await check('the PNGs are the picture and the video memory view', async () => {
    await page.evaluate(() => { window.vgademo.run('pan', '', { speed: 0 }); });
    await sleep(800);
    // Downloads are caught where the page starts them.
    await page.evaluate(() => {
      window.saved = [];
      HTMLAnchorElement.prototype.click = function () {
        window.saved.push(fetch(this.href).then((r) => r.arrayBuffer())
          .then((b) => ({ name: this.download, bytes: Array.from(new Uint8Array(b, 0, 24)) })));
      };
    });
    await page.click('#png');
    await page.click('#png-vram');
    await sleep(500);
    const saved = await page.evaluate(() => Promise.all(window.saved));
    expect(saved.length === 2, `${saved.length} downloads`);
    const size = (bytes) => {
      const v = new DataView(Uint8Array.from(bytes).buffer);
      return [v.getUint32(16), v.getUint32(20)];
    };
    const [picture, memory] = saved;
    expect(/^vgademo-pan-\d{4}\.png$/.test(picture.name), `named '${picture.name}'`);
    expect(String(picture.bytes.slice(1, 4)) === '80,78,71', 'the picture is not a PNG');
    expect(String(size(picture.bytes)) === '320,200', `the picture is ${size(picture.bytes)}`);
    expect(/-vram\.png$/.test(memory.name), `named '${memory.name}'`);
    expect(String(size(memory.bytes)) === '320,852', `the memory view is ${size(memory.bytes)}`);
  });

  await check('the page logged no error', async () => {
    expect(problems.length === 0, problems.join('; '));
  });
  await page.close();
}

// How fast each scene's demonstration runs flat out, without hashing (the
// best of three), and how many frames a second it shows at 1x.
async function bench(page, scenes) {
  console.log('  scene     frames   ms a frame   times real time   frames a second at 1x');
  for (const s of scenes) {
    let best = Infinity;
    let frames = 0;
    for (let i = 0; i < 3; i++) {
      const r = await page.evaluate(async (name, script) => {
        const t = performance.now();
        const result = await window.vgademo.run(name, script, { speed: 'flat' });
        return { ms: performance.now() - t, frames: result.frames };
      }, s.name, s.script);
      frames = r.frames;
      best = Math.min(best, r.ms / r.frames);
    }
    const times = 1000 / kFrameRate / best;
    page.evaluate((name, script) => { window.vgademo.run(name, script, { speed: 0 }); }, s.name, s.script);
    // Two seconds from a moment after the start, within the shortest
    // demonstration (zoom's, 2.9 s).
    await sleep(300);
    const a = await page.evaluate(() => ({ frame: window.vgademo.frame(), t: performance.now() }));
    await sleep(2000);
    const b = await page.evaluate(() => ({ frame: window.vgademo.frame(), t: performance.now() }));
    const rate = ((b.frame - a.frame) * 1000) / (b.t - a.t);
    console.log(`  ${s.name.padEnd(9)} ${String(frames).padStart(6)}   ${best.toFixed(3).padStart(10)}   ` +
      `${times.toFixed(0).padStart(15)}   ${rate.toFixed(2).padStart(21)}`);
  }
}

// The page during the scroller's demonstration, for the README.
async function screenshot(file) {
  const page = await openPage('?scene=rolscr&idle');
  await page.setViewport({ width: 800, height: 600 });
  const scene = await page.evaluate(() => window.vgademo.scenes.find((s) => s.name === 'rolscr'));
  page.evaluate((script) => { window.vgademo.run('rolscr', script, { speed: 0 }); }, scene.script);
  while ((await page.evaluate(() => window.vgademo.frame())) < 100) await sleep(20);
  await page.click('#pause');
  // A still picture of the glide's middle: a few frames further.
  for (let i = 0; i < 6; i++) {
    await page.click('#step');
    await sleep(60);
  }
  await page.focus('#screen');
  await page.evaluate(() => window.scrollTo(0, 0));
  await sleep(400);
  await page.screenshot({ path: file, fullPage: true });
  console.log(`wrote ${file} (frame ${await page.evaluate(() => window.vgademo.frame())})`);
}
