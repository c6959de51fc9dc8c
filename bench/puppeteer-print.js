// One long-running headless Chromium driven through Puppeteer, as a
// competent user writes it: PAGES pages (default 1) each take the next
// document of the list, load it, wait for its fonts and make its PDF, which
// goes to lp at once (lp runs while the page goes on). With --no-lp the PDFs
// are only written: the engine's own limit.
// usage: node puppeteer-print.js CHROMIUM QUEUE LIST PDFDIR [PAGES] [--no-lp]
const puppeteer = require('puppeteer-core');
const { execFile } = require('child_process');
const { promisify } = require('util');
const fs = require('fs');
const path = require('path');

const run = promisify(execFile);

(async () => {
    const [chromium, queue, list, pdfDir, pagesArgument, lpArgument] = process.argv.slice(2);
    const pages = Number(pagesArgument || 1);
    const printing = lpArgument !== '--no-lp';
    const documents = fs.readFileSync(list, 'utf8').split('\n').filter(line => line.length > 0);
    const browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'],
    });
    let next = 0;
    const submitted = [];
    const worker = async () => {
        const page = await browser.newPage();
        while (next < documents.length) {
            const index = ++next;
            const document = documents[index - 1];
            const pdf = path.join(pdfDir, `puppeteer-${String(index).padStart(4, '0')}.pdf`);
            await page.goto('file://' + document, { waitUntil: 'load' });
            await page.evaluate(() => document.fonts.ready);
            await page.pdf({ path: pdf, format: 'A4', margin: { top: '10mm', bottom: '10mm',
                                                                left: '10mm', right: '10mm' } });
            if (printing)
                submitted.push(run('lp', ['-d', queue, '-t', document, pdf]));
        }
    };
    await Promise.all(Array.from({ length: pages }, worker));
    await Promise.all(submitted);
    await browser.close();
})().catch(error => {
    console.error(error);
    process.exit(1);
});
