-- Prescribed medicines, certificates and reports follow their consultation's lock: only the
-- record's professional writes, adds or deletes them, until noon of the day after the
-- appointment. A document written outside a consultation (from the patients page) belongs to
-- whoever wrote it, under the same deadline counted from the day it was written.

alter table public.prontuario_medicamentos add column user_id uuid default auth.uid();
alter table public.prontuario_atestados add column user_id uuid default auth.uid();
alter table public.prontuario_laudos add column user_id uuid default auth.uid();

-- Whether the signed-in user may write a document of consultation `prontuario` (0 or null: none)
-- that `dono` wrote at `criado_em`.
create function public.documento_editavel(prontuario bigint, dono uuid, criado_em timestamptz)
returns boolean
language sql stable
set search_path = ''
as $$
    select case
        when coalesce(prontuario, 0) <> 0 then public.prontuario_editavel(prontuario)
        else dono = auth.uid()
             and now() <= (criado_em::date + interval '36 hours') at time zone public.clinic_zone()
    end
$$;
revoke all on function public.documento_editavel(bigint, uuid, timestamptz) from public, anon;
grant execute on function public.documento_editavel(bigint, uuid, timestamptz) to authenticated;

create function public.documento_do_prontuario_bloqueio() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if auth.uid() is null then
        return coalesce(new, old);
    end if;
    if tg_op = 'INSERT' then
        new.user_id := auth.uid();
        new.created_at := now();
    elsif tg_op = 'UPDATE' then
        new.user_id := old.user_id;
        new.created_at := old.created_at;
    end if;
    if (tg_op <> 'INSERT'
        and not coalesce(public.documento_editavel(old.prontuario_id, old.user_id,
                                                   old.created_at), false))
       or (tg_op <> 'DELETE'
           and not coalesce(public.documento_editavel(new.prontuario_id, new.user_id,
                                                      new.created_at), false)) then
        raise exception 'Os documentos de uma consulta só podem ser alterados pelo seu '
                        'profissional até o meio-dia seguinte à consulta.'
            using errcode = '42501';
    end if;
    return coalesce(new, old);
end
$$;

do $$
declare
    t text;
begin
    foreach t in array array['prontuario_medicamentos', 'prontuario_atestados',
                             'prontuario_laudos'] loop
        execute format('create trigger documento_do_prontuario_bloqueio '
                       'before insert or update or delete on public.%I '
                       'for each row execute function public.documento_do_prontuario_bloqueio()',
                       t);
    end loop;
end
$$;
