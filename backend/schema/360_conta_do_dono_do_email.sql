-- An account's address belongs to its mailbox. Only the auth service's link confirms it: the
-- users row's copy of the confirmation is the service's to write, never a request's, and the
-- grant of a role asks the service's own record. An account never confirmed holds the address
-- against nobody: an Admin may remove it. The sign-up trigger refuses what the Users window
-- would list as somebody else (a name or address with an invisible or stacked character) on a
-- hosted project too, whose auth service does not know the clinic's rules.

-- What a request may change in a users row: everything but the confirmation, which only the
-- triggers of the auth service's record write (a PATCH of it is refused, 403).
revoke update on public.users from authenticated;
do $$
declare
    colunas text;
begin
    select string_agg(quote_ident(column_name), ', ' order by ordinal_position) into colunas
      from information_schema.columns
     where table_schema = 'public' and table_name = 'users' and column_name <> 'email_confirmado_em';
    execute format('grant update (%s) on public.users to authenticated', colunas);
end
$$;

-- Whether an account's e-mail was confirmed, as the auth service keeps it. Definer rights: the
-- caller cannot read auth.users. It answers an Admin and statements outside a request only, so
-- a caller without the right learns nothing of other accounts from it.
create function public.conta_confirmada(conta uuid) returns boolean
language sql stable security definer
set search_path = ''
as $$
    select case when auth.uid() is null or public.has_role('Admin') then
        exists (select from auth.users where id = conta and email_confirmed_at is not null)
    end
$$;
revoke all on function public.conta_confirmada(uuid) from public, anon;
grant execute on function public.conta_confirmada(uuid) to authenticated;

-- A role only for a confirmed account. Anybody but an Admin is refused by row security next,
-- without being told whether the account is confirmed.
create or replace function public.papel_so_confirmado() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if public.conta_confirmada(new.user_id) is false then
        raise exception 'Esta conta ainda não confirmou o e-mail; conceda o acesso depois da confirmação.'
            using errcode = '42501';
    end if;
    return new;
end
$$;

-- Text an account may hold: no control or format character, no line or paragraph separator, no
-- filler that draws nothing, and no combining mark the normal form leaves on its own (an i with
-- a second dot, an é with a second acute read as the plain letter). The marks a Latin name can
-- carry are those of the combining blocks below.
create function public.texto_de_conta_aceito(texto text) returns boolean
language sql immutable
set search_path = ''
as $$
    select texto !~ '[\u0001-\u001f\u007f-\u009f\u00ad\u034f\u061c\u115f\u1160\u17b4\u17b5\u180b-\u180f\u200b-\u200f\u2028-\u202e\u2060-\u206f\u3164\ufe00-\ufe0f\ufeff\uffa0\ufff0-\ufffb]'
       and normalize(texto, NFKC) !~ '[\u0300-\u036f\u0483-\u0489\u1ab0-\u1aff\u1dc0-\u1dff\u20d0-\u20ff\ufe20-\ufe2f]'
$$;
revoke all on function public.texto_de_conta_aceito(text) from public, anon;

-- Sign-up: the users row is named from data.username and starts with the account's
-- confirmation. A name over 100 characters, a name or address holding what the rule above
-- refuses, and data over 4 KB are refused before anything is kept.
create or replace function public.handle_new_user() returns trigger
language plpgsql security definer
set search_path = ''
as $$
declare
    nome text := new.raw_user_meta_data ->> 'username';
begin
    if char_length(nome) > 100 or not public.texto_de_conta_aceito(coalesce(nome, ''))
       or not public.texto_de_conta_aceito(new.email)
       or octet_length(new.raw_user_meta_data::text) > 4096 then
        raise exception 'O nome ou o e-mail da conta não pode ser aceito.'
            using errcode = '22023';
    end if;
    insert into public.users (id, username, email, email_confirmado_em)
    values (new.id, nome, new.email, new.email_confirmed_at);
    return new;
end
$$;

-- rpc/remover_conta_nao_confirmada(id): an Admin removes an account that never confirmed its
-- e-mail (made by somebody who does not own the address, or mistyped), with its users row.
-- A confirmed account is never removed here: it is set inactive.
create function public.remover_conta_nao_confirmada(id uuid) returns void
language plpgsql security definer
set search_path = ''
as $$
begin
    if not public.has_role('Admin') then
        raise exception 'Só um Admin pode remover uma conta.' using errcode = '42501';
    end if;
    if exists (select from auth.users a
               where a.id = remover_conta_nao_confirmada.id and a.email_confirmed_at is not null) then
        raise exception 'Só uma conta que nunca confirmou o e-mail pode ser removida.'
            using errcode = '42501';
    end if;
    delete from auth.users a where a.id = remover_conta_nao_confirmada.id;
end
$$;
revoke all on function public.remover_conta_nao_confirmada(uuid) from public, anon;
grant execute on function public.remover_conta_nao_confirmada(uuid) to authenticated;
