-- Values a desk types were refused on screen, yet the same values sent by a bare request were
-- stored: a blank patient, health-plan or appointment-type name, a blank refund, a product that
-- warns of its expiry after the date (a negative warning), a surgery lasting -5 minutes, an eye
-- pressure of "NaN" or "-5" that the record's chart then drew below zero. Each column now has
-- the rule the screen has, from any client, with the desk's words. Only values a write sets are
-- looked at, and statements made outside a request (the seed, the owner's SQL) carry no caller
-- and pass, as the rules of 277, 301 and 302 do.

-- A name left blank: each column with its own sentence.
--
-- Arguments, in pairs: the column, then the sentence said when it is blank.
create or replace function public.descricao_preenchida() returns trigger
language plpgsql
set search_path = ''
as $$
declare
    i integer;
    coluna text;
begin
    if auth.uid() is null then
        return new;
    end if;
    for i in 0 .. tg_nargs - 1 by 2 loop
        coluna := tg_argv[i];
        if tg_op = 'UPDATE' and to_jsonb(new) -> coluna is not distinct from to_jsonb(old) -> coluna
        then
            continue;
        end if;
        if coalesce(btrim(to_jsonb(new) ->> coluna, E' \t\r\n'), '') = '' then
            raise exception '%', tg_argv[i + 1] using errcode = 'PT409';
        end if;
    end loop;
    return new;
end
$$;
revoke all on function public.descricao_preenchida() from anon, public;

do $$
declare
    t text;
begin
    foreach t in array array[
        'tipo_pagamento', 'contas_recebimento', 'extrato_local_da_despesa',
        'extrato_plano_de_contas', 'tipo_cirurgia_taxas', 'produtos', 'agendamentos_tipos',
        'reembolsos'] loop
        execute format('drop trigger if exists descricao_preenchida on public.%I', t);
        execute format('create trigger descricao_preenchida before insert or update of descricao '
                       'on public.%I for each row execute function public.descricao_preenchida('
                       '%L, %L)',
                       t, 'descricao', 'A descrição não pode ficar em branco.');
    end loop;
    foreach t in array array['plano_de_saude', 'pacientes'] loop
        execute format('create trigger descricao_preenchida before insert or update of nome '
                       'on public.%I for each row execute function public.descricao_preenchida('
                       '%L, %L)',
                       t, 'nome', 'O nome não pode ficar em branco.');
    end loop;
end
$$;

-- Days of warning before a product expires count back from the date; a surgery lasts a while.
create trigger valores_nao_negativos before insert or update on public.cirurgias
    for each row execute function public.valores_nao_negativos('+duracao', 'Duração');
-- A procedure of the catalogue is never counted below zero, as a price table's is.
drop trigger valores_nao_negativos on public.procedimentos;
create trigger valores_nao_negativos before insert or update on public.procedimentos
    for each row execute function public.valores_nao_negativos(
        'fator', 'Fator', 'quantidade', 'Quantidade');
drop trigger valores_nao_negativos on public.produtos;
create trigger valores_nao_negativos before insert or update on public.produtos
    for each row execute function public.valores_nao_negativos(
        'qdade_minima', 'Quantidade mínima', 'aviso_vencimento', 'Avisar vencimento');

-- A whole number kept as text, as the screens have always sent it (an eye pressure in mmHg):
-- empty, or digits whose value lies within the bounds.
--
-- Arguments, in fours: the column, its words, the least and the greatest value.
create function public.inteiro_em_texto() returns trigger
language plpgsql
set search_path = ''
as $$
declare
    i integer;
    coluna text;
    texto text;
begin
    if auth.uid() is null then
        return new;
    end if;
    for i in 0 .. tg_nargs - 1 by 4 loop
        coluna := tg_argv[i];
        texto := to_jsonb(new) ->> coluna;
        if coalesce(texto, '') = ''
           or (tg_op = 'UPDATE' and to_jsonb(new) -> coluna is not distinct from to_jsonb(old) -> coluna)
        then
            continue;
        end if;
        -- Nine digits at most, so that the value always fits the comparison below.
        if texto !~ '^[0-9]{1,9}$' or texto::integer < tg_argv[i + 2]::integer
           or texto::integer > tg_argv[i + 3]::integer then
            raise exception '%: o valor deve ser um número inteiro entre % e %.', tg_argv[i + 1],
                tg_argv[i + 2], tg_argv[i + 3]
                using errcode = 'PT409';
        end if;
    end loop;
    return new;
end
$$;
revoke all on function public.inteiro_em_texto() from anon, public;

create trigger inteiro_em_texto before insert or update on public.prontuario
    for each row execute function public.inteiro_em_texto(
        'tonometria_od', 'Tonometria OD', '0', '80', 'tonometria_oe', 'Tonometria OE', '0', '80');

-- A paid refund keeps its value, what it was for and whom it pays while it stays paid (as the
-- paid rows of 271 do): a stale save from another desk rewrote the value of a refund already
-- paid. Reopening it is a request of its own.
create trigger lancamento_pago_reabre_sozinho before update on public.reembolsos
    for each row execute function public.pago_reabre_sozinho(
        'pago', 'valor', 'descricao', 'profissional');

-- A procedure or a record added under a booking another desk has deleted meanwhile was stored
-- under a booking no list shows any more.
create function public.agendamento_nao_apagado() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if auth.uid() is null
       or (tg_op = 'UPDATE' and new.agendamento_id is not distinct from old.agendamento_id) then
        return new;
    end if;
    if exists (select from public.agendamentos a
               where a.id = new.agendamento_id and a.deleted_at is not null) then
        raise exception 'Este agendamento foi apagado.' using errcode = 'PT409';
    end if;
    return new;
end
$$;
revoke all on function public.agendamento_nao_apagado() from anon, public;

create trigger agendamento_nao_apagado before insert or update of agendamento_id
    on public.agendamentos_autorizacoes
    for each row execute function public.agendamento_nao_apagado();
create trigger agendamento_nao_apagado before insert or update of agendamento_id
    on public.prontuario
    for each row execute function public.agendamento_nao_apagado();

-- An hour is closed once in an agenda: two desks closing the same hour stored it twice, and the
-- board showed "Fechado" twice. The repeats are marked deleted (the first closing stays), then
-- the database keeps one; a fit-in booked in a closed hour still shares the slot.
update public.agendamentos a
set deleted_at = now()
where a.situacao_atendimento = 'Fechado' and a.deleted_at is null
  and exists (select from public.agendamentos b
              where b.agenda_id = a.agenda_id and b.date = a.date and b.horario = a.horario
                and b.situacao_atendimento = 'Fechado' and b.deleted_at is null
                and (b.created_at, b.id) < (a.created_at, a.id));
create unique index agendamentos_horario_fechado_uma_vez
    on public.agendamentos (agenda_id, date, horario)
    where situacao_atendimento = 'Fechado' and deleted_at is null;
