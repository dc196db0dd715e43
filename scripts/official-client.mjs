// A clinic's own script on the hosted interface's official client, run unchanged against the
// local back end: what such a script does first on a new project. Each step prints "ok" or the
// reason it failed; the exit code is the number of failed steps.
//   node official-client.mjs URL ANON_KEY EMAIL PASSWORD
import { createClient } from "@supabase/supabase-js";

const [url, anonKey, email, password] = process.argv.slice(2);
const options = { auth: { persistSession: false, autoRefreshToken: false } };
const client = () => createClient(url, anonKey, options);

let failed = 0;
async function step(name, body) {
    try {
        await body();
        console.log(`ok   ${name}`);
    } catch (e) {
        failed++;
        console.log(`FAIL ${name}: ${e.message ?? e}`);
    }
}
function expect(condition, what) {
    if (!condition) throw new Error(what);
}
async function signIn(c) {
    const { data, error } = await c.auth.signInWithPassword({ email, password });
    if (error) throw new Error(`sign-in refused: ${error.message}`);
    return data.session;
}
function explain(error) {
    return error ? `${error.code ?? ""} ${error.message}` : "";
}

const db = client();
await signIn(db);

await step("a function's rows with select, a filter and limit", async () => {
    const { data, error } = await db
        .rpc("produtos_vencidos", { option_param: "a_vencer" })
        .select("lote,descricao")
        .not("lote", "is", null)
        .limit(1);
    expect(!error, explain(error));
    expect(Array.isArray(data) && data.length === 1, `expected one row: ${JSON.stringify(data)}`);
    for (const row of data) {
        expect(Object.keys(row).sort().join() === "descricao,lote", `columns: ${Object.keys(row)}`);
    }
});

await step("the same function read by GET", async () => {
    const { data, error } = await db
        .rpc("produtos_vencidos", { option_param: "a_vencer" }, { get: true })
        .select("lote")
        .order("lote");
    expect(!error, explain(error));
    const lotes = data.map((r) => r.lote);
    expect(JSON.stringify(lotes) === JSON.stringify([...lotes].sort()), `not in order: ${lotes}`);
});

await step("sign-out of one sign-in, then its renewal refused and the other's served", async () => {
    const one = client();
    const other = client();
    const mine = await signIn(one);
    const theirs = await signIn(other);
    const { error } = await one.auth.signOut({ scope: "local" });
    expect(!error, `sign-out: ${explain(error)}`);
    const renewed = await client().auth.refreshSession({ refresh_token: mine.refresh_token });
    expect(renewed.error, "the signed-out refresh token still renews");
    const still = await client().auth.refreshSession({ refresh_token: theirs.refresh_token });
    expect(!still.error, `the other sign-in: ${explain(still.error)}`);
});

await step("two renewals of one refresh token at once", async () => {
    const session = await signIn(client());
    const both = await Promise.all(
        [client(), client()].map((c) => c.auth.refreshSession({ refresh_token: session.refresh_token })),
    );
    for (const r of both) expect(!r.error, `a renewal refused: ${explain(r.error)}`);
    const after = await client().auth.refreshSession({ refresh_token: both[0].data.session.refresh_token });
    expect(!after.error, `signed out after the race: ${explain(after.error)}`);
});

await step("exists() and info() of a stored exam file", async () => {
    const { data: rows, error } = await db.from("exames").select("storage_key").limit(1);
    expect(!error && rows.length === 1, `no exam row: ${explain(error)}`);
    const path = rows[0].storage_key.replace(/^exames\//, "");
    const bucket = db.storage.from("exames");
    const there = await bucket.exists(path);
    expect(!there.error && there.data === true, `exists(${path}): ${explain(there.error)}`);
    const missing = await bucket.exists(`${path}.nao-existe`);
    expect(missing.data === false, "a missing file exists");
    const info = await bucket.info(path);
    expect(!info.error, `info(${path}): ${explain(info.error)}`);
    expect(info.data.size > 0, `info without size: ${JSON.stringify(info.data)}`);
});

await step("!inner keeps only the rows whose embedded row matches", async () => {
    const { data: all, error: e1 } = await db.from("exames").select("id, pacientes(nome)");
    expect(!e1 && all.length > 0, `no exam: ${explain(e1)}`);
    const nome = all[0].pacientes.nome;
    const theirs = all.filter((row) => row.pacientes.nome === nome).length;
    const { data, error } = await db
        .from("exames")
        .select("id, pacientes!inner(nome)")
        .eq("pacientes.nome", nome);
    expect(!error, explain(error));
    expect(data.length === theirs && theirs < all.length, `${data.length} rows, ${theirs} expected`);
});

process.exit(failed);
