-- A role only for an account whose e-mail is confirmed. Sign-up is open to anybody holding the
-- public key: an account made for an address its maker does not own (a colleague's, before the
-- Admin creates it, or a look-alike of one) would take every record with its first grant. The
-- Users window shows the confirmation beside each account; the grant is refused until then.
alter table public.users add column email_confirmado_em timestamptz;

update public.users p set email_confirmado_em = a.email_confirmed_at
  from auth.users a where a.id = p.id;

-- Sign-up: the users row is named from data.username and starts with the account's
-- confirmation (an account an administrator makes is confirmed at once).
create or replace function public.handle_new_user() returns trigger
language plpgsql security definer
set search_path = ''
as $$
begin
    insert into public.users (id, username, email, email_confirmado_em)
    values (new.id, new.raw_user_meta_data ->> 'username', new.email, new.email_confirmed_at);
    return new;
end
$$;

-- The link of the confirmation mail followed: the users row learns it.
create function public.handle_user_confirmed() returns trigger
language plpgsql security definer
set search_path = ''
as $$
begin
    update public.users set email_confirmado_em = new.email_confirmed_at where id = new.id;
    return new;
end
$$;
revoke all on function public.handle_user_confirmed() from anon, authenticated, public;

create trigger on_auth_user_confirmed
    after update of email_confirmed_at on auth.users
    for each row execute function public.handle_user_confirmed();

-- Read with the caller's rights: an Admin sees every users row, anybody else only their own,
-- so a refused grant tells a caller without the right nothing (row security refuses it next).
create function public.papel_so_confirmado() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if exists (select from public.users where id = new.user_id and email_confirmado_em is null) then
        raise exception 'Esta conta ainda não confirmou o e-mail; conceda o acesso depois da confirmação.'
            using errcode = '42501';
    end if;
    return new;
end
$$;

create trigger papel_so_confirmado before insert or update of user_id on public.user_roles
    for each row execute function public.papel_so_confirmado();
