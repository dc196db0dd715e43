-- The authentication side of the local back end: accounts with bcrypt hashes and the
-- functions that read the caller out of the request's claims, as a hosted project has them.
create schema if not exists auth;

create table if not exists auth.users (
    id uuid primary key default gen_random_uuid(),
    email text not null,
    encrypted_password text not null,
    raw_user_meta_data jsonb not null default '{}'::jsonb,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now(),
    last_sign_in_at timestamptz
);
create unique index if not exists users_email_key on auth.users (lower(email));

-- The stand-in sets request.jwt.claims (transaction-local) from the verified token. Outside a
-- request the setting is absent or empty, and both functions answer null.
create or replace function auth.uid() returns uuid
language sql stable
as $$
    select nullif(nullif(current_setting('request.jwt.claims', true), '')::json ->> 'sub', '')::uuid
$$;

create or replace function auth.role() returns text
language sql stable
as $$
    select nullif(current_setting('request.jwt.claims', true), '')::json ->> 'role'
$$;

-- Sessions: each sign-in starts one; its refresh tokens are kept only as SHA-256 hashes, each
-- used once and replaced by the next (a token used twice ends the whole session).
create table if not exists auth.refresh_tokens (
    id bigserial primary key,
    token_hash text not null unique,
    user_id uuid not null references auth.users (id) on delete cascade,
    session_id uuid not null,
    revoked boolean not null default false,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index if not exists refresh_tokens_session_id on auth.refresh_tokens (session_id);

-- Confirmation of the e-mail, as a hosted project keeps it: a sign-up waits with the hash of its
-- link's token until the link is followed. Accounts made before confirmations were kept count
-- as confirmed when they were made.
do $$
begin
    if not exists (select from information_schema.columns
                   where table_schema = 'auth' and table_name = 'users'
                     and column_name = 'email_confirmed_at') then
        alter table auth.users add column email_confirmed_at timestamptz;
        update auth.users set email_confirmed_at = created_at;
    end if;
end
$$;
alter table auth.users add column if not exists confirmation_token text;
alter table auth.users add column if not exists confirmation_sent_at timestamptz;
create unique index if not exists users_confirmation_token_key on auth.users (confirmation_token)
    where confirmation_token is not null;

-- auth.create_user_with_hash(email, bcrypt hash, metadata, confirmed, token hash): a new account,
-- confirmed at once or waiting for the link whose token hashes to p_token_hash. The sign-up
-- trigger of the schema then creates the matching public.users row from metadata->>'username'.
-- A taken e-mail (any letter case) raises 23505. Only the stand-in calls it: it checks and
-- hashes passwords itself, so no password reaches a statement the database may log.
drop function if exists auth.create_user_with_hash(text, text, jsonb);
create or replace function auth.create_user_with_hash(p_email text, p_hash text, p_metadata jsonb,
                                                      p_confirmed boolean, p_token_hash text)
returns uuid
language sql volatile security definer
set search_path = auth, public
as $$
    insert into auth.users (email, encrypted_password, raw_user_meta_data, email_confirmed_at,
                            confirmation_token, confirmation_sent_at)
    values (lower(btrim(p_email)), p_hash, coalesce(p_metadata, '{}'::jsonb),
            case when p_confirmed then now() end,
            case when not p_confirmed then p_token_hash end,
            case when not p_confirmed then now() end)
    returning id
$$;

-- A password given to SQL shows in the statement log when the statement fails: accounts with
-- a password are made through the stand-in's administration entry (scripts/backend user add).
drop function if exists auth.create_user(text, text, jsonb);
drop function if exists auth.admin_create_user(text, text, text, text[]);

-- auth.admin_create_user(email, username, roles): a confirmed account with its public.users row
-- and the given roles ("Admin", "Médico", ...), holding no password: nobody signs in as it
-- until one is set (the demo's accounts that nobody uses, rows the tests need). The caller is
-- trusted.
create or replace function auth.admin_create_user(p_email text, p_username text, p_roles text[])
returns uuid
language plpgsql volatile security definer
set search_path = auth, public
as $$
declare
    new_id uuid;
begin
    new_id := auth.create_user_with_hash(p_email, '',
                                         jsonb_build_object('username', p_username,
                                                            'email', lower(btrim(p_email))),
                                         true, null);
    insert into public.user_roles (user_id, role)
    select new_id, r from unnest(coalesce(p_roles, '{}')) as r;
    return new_id;
end
$$;

-- The sign-in compares passwords in the stand-in, against the stored hash: a password sent to
-- the database would show in its statement log.
drop function if exists auth.check_password(text, text);

revoke all on function auth.create_user_with_hash(text, text, jsonb, boolean, text) from public;
revoke all on function auth.admin_create_user(text, text, text[]) from public;

grant usage on schema auth to anon, authenticated, standin;
grant execute on function auth.uid(), auth.role() to anon, authenticated, standin;
grant execute on function auth.create_user_with_hash(text, text, jsonb, boolean, text),
                          auth.admin_create_user(text, text, text[]) to standin;
grant select, update (last_sign_in_at, updated_at, encrypted_password, raw_user_meta_data,
                      email_confirmed_at, confirmation_token)
    on auth.users to standin;
-- An account never confirmed gives way to the administration's creation of its address.
grant delete on auth.users to standin;
grant select, insert, update (revoked, updated_at) on auth.refresh_tokens to standin;
grant usage on sequence auth.refresh_tokens_id_seq to standin;
