-- Roles and extensions that a hosted project already has. The login role "standin" is created
-- by scripts/backend before this file runs; it switches to "anon" or "authenticated" for each
-- request, so the row-level security of the schema decides what a request may see.
create extension if not exists pgcrypto;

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
