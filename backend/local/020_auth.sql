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

-- auth.create_user_with_hash(email, bcrypt hash, metadata): a new account. The sign-up trigger of
-- the schema then creates the matching public.users row from metadata->>'username'. A taken
-- e-mail (any letter case) raises 23505. The stand-in hashes sign-up passwords itself, so no
-- password reaches a statement the database may log.
create or replace function auth.create_user_with_hash(p_email text, p_hash text, p_metadata jsonb)
returns uuid
language sql volatile security definer
set search_path = auth, public
as $$
    insert into auth.users (email, encrypted_password, raw_user_meta_data)
    values (lower(btrim(p_email)), p_hash, coalesce(p_metadata, '{}'::jsonb))
    returning id
$$;

-- auth.create_user(email, password, metadata): the same from a password, hashed with bcrypt here
-- (set-up scripts and the database owner's own SQL).
create or replace function auth.create_user(p_email text, p_password text, p_metadata jsonb)
returns uuid
language sql volatile security definer
set search_path = auth, public
as $$
    select auth.create_user_with_hash(p_email, extensions.crypt(p_password, extensions.gen_salt('bf')), p_metadata)
$$;

-- auth.admin_create_user(email, password, username, roles): creates an account with its
-- public.users row and grants the given roles ("Admin", "Médico", ...). Used by the demo set-up
-- and by the stand-in's administration entry; the caller is trusted.
create or replace function auth.admin_create_user(p_email text, p_password text, p_username text,
                                                  p_roles text[])
returns uuid
language plpgsql volatile security definer
set search_path = auth, public
as $$
declare
    new_id uuid;
begin
    new_id := auth.create_user(p_email, p_password,
                               jsonb_build_object('username', p_username, 'email', lower(btrim(p_email))));
    insert into public.user_roles (user_id, role)
    select new_id, r from unnest(coalesce(p_roles, '{}')) as r;
    return new_id;
end
$$;

-- The sign-in compares passwords in the stand-in, against the stored hash: a password sent to
-- the database would show in its statement log.
drop function if exists auth.check_password(text, text);

revoke all on function auth.create_user_with_hash(text, text, jsonb) from public;
revoke all on function auth.create_user(text, text, jsonb) from public;
revoke all on function auth.admin_create_user(text, text, text, text[]) from public;

grant usage on schema auth to anon, authenticated, standin;
grant execute on function auth.uid(), auth.role() to anon, authenticated, standin;
grant execute on function auth.create_user_with_hash(text, text, jsonb),
                          auth.create_user(text, text, jsonb),
                          auth.admin_create_user(text, text, text, text[]) to standin;
grant select, update (last_sign_in_at, updated_at, encrypted_password, raw_user_meta_data)
    on auth.users to standin;
grant select, insert, update (revoked, updated_at) on auth.refresh_tokens to standin;
grant usage on sequence auth.refresh_tokens_id_seq to standin;
