// One long-running headless Chromium driven through Puppeteer: one page,
// reused, for every document of a list; each PDF goes to lp as the
// documents go. usage: node puppeteer-print.js CHROMIUM QUEUE LIST PDFDIR
const puppeteer = require('puppeteer-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

(async () => {
    const [chromium, queue, list, pdfDir] = process.argv.slice(2);
    const documents = fs.readFileSync(list, 'utf8').split('\n').filter(line => line.length > 0);
    const browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'],
    });
    const page = await browser.newPage();
    let index = 0;
    for (const document of documents) {
        index += 1;
        const pdf = path.join(pdfDir, `puppeteer-${String(index).padStart(4, '0')}.pdf`);
        await page.goto('file://' + document, { waitUntil: 'load' });
        await page.evaluate(() => document.fonts.ready);
        await page.pdf({ path: pdf, format: 'A4', margin: { top: '10mm', bottom: '10mm',
                                                            left: '10mm', right: '10mm' } });
        execFileSync('lp', ['-d', queue, '-t', document, pdf], { stdio: 'ignore' });
    }
    await browser.close();
})().catch(error => {
    console.error(error);
    process.exit(1);
});
