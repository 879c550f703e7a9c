// Firefox for browser.py: the system's Firefox ESR driven through WebDriver BiDi by
// puppeteer-core (Debian packages no geckodriver). One request a line on stdin, a JSON
// object {command, ...}; one answer a line on stdout, {value} or {error}.
//
//     NODE_PATH=build/web/npm/node_modules node tests/web/firefox.js

"use strict";
const puppeteer = require("puppeteer-core");
const readline = require("readline");

let browser = null;
let page = null;

// The map's centre in CSS pixels, where a pointer clicks it.
async function mapcentre() {
  return page.evaluate(() => {
    const r = document.getElementById("map").getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
}

const commands = {
  async start({ executable }) {
    browser = await puppeteer.launch({
      browser: "firefox",
      protocol: "webDriverBiDi",
      executablePath: executable,
      headless: true,
      // No network: the page needs none.
      extraPrefsFirefox: { "network.dns.disableIPv6": true, "app.update.enabled": false },
    });
    [page] = await browser.pages();
    if (!page) page = await browser.newPage();
    return null;
  },
  async preload({ source }) {
    await page.evaluateOnNewDocument(source);
    return null;
  },
  async open({ url }) {
    await page.goto(url);
    return null;
  },
  async size({ width, height, ratio }) {
    await page.setViewport({ width, height, deviceScaleFactor: ratio });
    return null;
  },
  // A script body as WebDriver's: `arguments` are its arguments; a promise is awaited.
  async js({ script, args }) {
    return page.evaluate((body, values) => new Function(body).apply(null, values), script, args);
  },
  async click({ count }) {
    const [x, y] = await mapcentre();
    await page.mouse.move(x, y);
    for (let i = 0; i < count; ++i) await page.mouse.click(x, y);
    return null;
  },
  // Keys as KeyboardEvent.key names them, to what has the focus.
  async keys({ keys }) {
    for (const key of keys) await page.keyboard.press(key);
    return null;
  },
  async media({ features }) {
    await page.emulateMediaFeatures(Object.entries(features).map(([name, value]) => ({ name, value })));
    return null;
  },
  async title() {
    return page.title();
  },
  async screenshot() {
    return page.screenshot({ encoding: "base64", type: "png" });
  },
  async quit() {
    if (browser) await browser.close();
    browser = null;
    return null;
  },
};

const lines = readline.createInterface({ input: process.stdin });
(async () => {
  for await (const line of lines) {
    const request = JSON.parse(line);
    let answer;
    try {
      answer = { value: (await commands[request.command](request)) ?? null };
    } catch (error) {
      answer = { error: String(error && error.message || error) };
    }
    process.stdout.write(JSON.stringify(answer) + "\n");
    if (request.command === "quit") break;
  }
  if (browser) await browser.close();
})();
