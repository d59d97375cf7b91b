// Page entry: the start-up sequence lives in core/start.ts once the foundation lands.
const app = document.getElementById('app');
if (app) app.textContent = 'Tulima';
