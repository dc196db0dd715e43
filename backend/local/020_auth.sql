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

-- auth.create_user(email, password, metadata): a new account, password stored as a bcrypt hash.
-- The sign-up trigger of the schema then creates the matching public.users row from
-- metadata->>'username'. A taken e-mail (any letter case) raises 23505.
create or replace function auth.create_user(p_email text, p_password text, p_metadata jsonb)
returns uuid
language sql volatile security definer
set search_path = auth, public
as $$
    insert into auth.users (email, encrypted_password, raw_user_meta_data)
    values (lower(btrim(p_email)), crypt(p_password, gen_salt('bf')), coalesce(p_metadata, '{}'::jsonb))
    returning id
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

-- auth.check_password(email, password): the account's id when the password matches its hash,
-- null otherwise (unknown e-mail included), so the sign-in answers the same in both cases.
create or replace function auth.check_password(p_email text, p_password text) returns uuid
language sql stable security definer
set search_path = auth, public
as $$
    select id from auth.users
    where lower(email) = lower(btrim(p_email))
      and encrypted_password = crypt(p_password, encrypted_password)
$$;

revoke all on function auth.create_user(text, text, jsonb) from public;
revoke all on function auth.admin_create_user(text, text, text, text[]) from public;
revoke all on function auth.check_password(text, text) from public;

grant usage on schema auth to anon, authenticated, standin;
grant execute on function auth.uid(), auth.role() to anon, authenticated, standin;
grant execute on function auth.create_user(text, text, jsonb),
                          auth.admin_create_user(text, text, text, text[]),
                          auth.check_password(text, text) to standin;
grant select, update (last_sign_in_at, updated_at) on auth.users to standin;
