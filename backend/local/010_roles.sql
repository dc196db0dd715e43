-- Roles and extensions that a hosted project already has. The login role "standin" is created
-- by scripts/backend before this file runs; it switches to "anon" or "authenticated" for each
-- request, so the row-level security of the schema decides what a request may see.
--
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
-- Set only where they differ: roles are the cluster's, several databases of one cluster are set
-- up at once (the tests' demo clinics), and two sessions changing one role's settings together
-- fail with "tuple concurrently updated".
do $$
declare
    r record;
begin
    for r in select * from (values ('anon', '3s'), ('authenticated', '8s')) as t (papel, limite) loop
        if not exists (select from pg_db_role_setting s join pg_roles o on o.oid = s.setrole
                       where o.rolname = r.papel and s.setdatabase = 0
                         and 'statement_timeout=' || r.limite = any (s.setconfig)) then
            execute format('alter role %I set statement_timeout = %L', r.papel, r.limite);
        end if;
    end loop;
end
$$;
