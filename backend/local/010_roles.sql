-- Roles and extensions that a hosted project already has. The login role "standin" is created
-- by scripts/backend before this file runs; it switches to "anon" or "authenticated" for each
-- request, so the row-level security of the schema decides what a request may see.
--
--
-- Roles are the cluster's, and several databases of one cluster are set up at once (the tests'
-- demo clinics): two sessions changing one role together fail with "tuple concurrently
-- updated", so the file's work on roles waits for any other session doing it (the lock goes
-- with the session, or at the end of this file).
select pg_advisory_lock(hashtext('local.roles'));

-- pgcrypto lives in schema "extensions", as on a hosted project: outside the exposed schema its
-- functions are no REST routes. A database made before keeps its data; the extension moves.
create schema if not exists extensions;
create extension if not exists pgcrypto with schema extensions;
do $$
begin
    if exists (select from pg_extension e join pg_namespace n on n.oid = e.extnamespace
               where e.extname = 'pgcrypto' and n.nspname <> 'extensions') then
        alter extension pgcrypto set schema extensions;
    end if;
end
$$;

do $$
begin
    if not exists (select from pg_roles where rolname = 'anon') then
        create role anon nologin noinherit;
    end if;
    if not exists (select from pg_roles where rolname = 'authenticated') then
        create role authenticated nologin noinherit;
    end if;
end
$$;

grant anon, authenticated to standin;
grant usage on schema public to anon, authenticated;
grant usage on schema extensions to anon, authenticated, standin;

-- Statement timeouts of the request roles, as on a hosted project. The stand-in reads them at
-- start and sets them in each request's transaction (switching role there applies none).
alter role anon set statement_timeout = '3s';
alter role authenticated set statement_timeout = '8s';

select pg_advisory_unlock(hashtext('local.roles'));
