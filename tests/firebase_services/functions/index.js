// Test doubles of the application's five callable functions, served by the Functions emulator.
// The WhatsApp doubles keep their codes (as salted digests) and the messages they would have
// sent in a state file, because each function runs in a worker process of its own.
// testControl lets the tests read the sent messages, set the doubles' clock and start afresh.
const { onCall, onRequest, HttpsError } = require("firebase-functions/https");
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");

const STATE_FILE = path.join(__dirname, ".doubles-state.json");
const CODE_VALIDITY_MS = 10 * 60 * 1000;
const MAX_VERIFY_ATTEMPTS = 5;

function emptyState() {
  return { now: null, pending: {}, outbox: [] };
}

function load() {
  try {
    return JSON.parse(fs.readFileSync(STATE_FILE, "utf8"));
  } catch {
    return emptyState();
  }
}

function save(state) {
  const temporary = `${STATE_FILE}.${process.pid}`;
  fs.writeFileSync(temporary, JSON.stringify(state));
  fs.renameSync(temporary, STATE_FILE);
}

function now(state) {
  return state.now ?? Date.now();
}

function requiredText(data, key) {
  const value = data?.[key];
  if (typeof value !== "string" || value.trim() === "") {
    throw new HttpsError("invalid-argument", `Le champ « ${key} » est manquant ou invalide.`);
  }
  return value.trim();
}

function digest(code, salt) {
  return crypto.createHash("sha256").update(Buffer.concat([Buffer.from(code, "utf8"), Buffer.from(salt, "hex")])).digest("hex");
}

exports.requestWhatsappOtp = onCall((request) => {
  const whatsapp = requiredText(request.data, "whatsapp");
  requiredText(request.data, "salonId");
  const state = load();
  const code = String(crypto.randomInt(1000000)).padStart(6, "0");
  const salt = crypto.randomBytes(16).toString("hex");
  state.pending[whatsapp] = { digest: digest(code, salt), salt, expiresAt: now(state) + CODE_VALIDITY_MS, failedAttempts: 0 };
  state.outbox.push({
    kind: "whatsapp-code",
    recipient: whatsapp,
    body: `Votre code de vérification : ${code}. Il est valable 10 minutes.`,
  });
  save(state);
  return { sent: true };
});

exports.verifyWhatsappOtp = onCall((request) => {
  const whatsapp = requiredText(request.data, "whatsapp");
  const code = request.data?.code;
  if (typeof code !== "string") {
    throw new HttpsError("invalid-argument", "Le champ « code » est manquant ou invalide.");
  }
  const state = load();
  const pending = state.pending[whatsapp];
  if (!pending) {
    throw new HttpsError("failed-precondition", "Aucun code en attente pour ce numéro. Demandez un nouveau code.");
  }
  let failure = null;
  if (now(state) >= pending.expiresAt) {
    delete state.pending[whatsapp];
    failure = new HttpsError("deadline-exceeded", "Ce code a expiré. Demandez un nouveau code.");
  } else if (crypto.timingSafeEqual(Buffer.from(digest(code, pending.salt), "hex"), Buffer.from(pending.digest, "hex"))) {
    delete state.pending[whatsapp];
  } else if (pending.failedAttempts + 1 >= MAX_VERIFY_ATTEMPTS) {
    delete state.pending[whatsapp];
    failure = new HttpsError("resource-exhausted", "Trop de tentatives. Demandez un nouveau code.");
  } else {
    pending.failedAttempts += 1;
    failure = new HttpsError("invalid-argument", "Code incorrect.");
  }
  save(state);
  if (failure) {
    throw failure;
  }
  return { ok: true };
});

// The test project has no card-payment provider.
function noCardPayments() {
  throw new HttpsError("failed-precondition", "Card payments are not set up in this cloud project.");
}

exports.getConnectAccountStatus = onCall(noCardPayments);
exports.createConnectOnboardingLink = onCall(noCardPayments);

exports.syncAiPromosNow = onCall(() => ({}));

// GET: the messages sent so far; POST {"now": milliseconds}: the doubles' clock; DELETE: start afresh.
exports.testControl = onRequest((req, res) => {
  if (req.method === "DELETE") {
    save(emptyState());
    res.status(204).end();
  } else if (req.method === "POST") {
    const state = load();
    state.now = typeof req.body?.now === "number" ? req.body.now : null;
    save(state);
    res.status(204).end();
  } else {
    res.json({ outbox: load().outbox });
  }
});
