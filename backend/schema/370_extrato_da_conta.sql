-- A statement line belongs to one of the clinic's registered accounts, by its id. Before, a line
-- was known by the bank, branch and number it was stored under, and a savings account or a
-- broker's account that shares a checking account's number stored its lines as the checking
-- account's: the month's sums were wrong with no word. Each account now says what kind it is,
-- and each line names its account.

-- The kind of account, as the register offers it; accounts stored before have none, and the
-- import then takes a checking or a card statement for them, as it did. A new account is a
-- checking account unless its register says otherwise.
alter table public.contas_recebimento add column tipo text;
alter table public.contas_recebimento alter column tipo set default 'Conta corrente';

create function public.tipo_de_conta_conhecido() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    -- A register's grid sends an empty text for an account of no kind.
    if new.tipo = '' then
        new.tipo := null;
    end if;
    if new.tipo is not null
       and new.tipo not in ('Conta corrente', 'Poupança', 'Cartão', 'Investimentos') then
        raise exception 'Tipo de conta desconhecido: %. Os tipos são Conta corrente, Poupança, '
                        'Cartão e Investimentos.', new.tipo
            using errcode = 'PT409';
    end if;
    return new;
end
$$;
revoke all on function public.tipo_de_conta_conhecido() from anon, public;

create trigger tipo_de_conta_conhecido before insert or update of tipo
    on public.contas_recebimento
    for each row execute function public.tipo_de_conta_conhecido();

alter table public.extrato
    add column conta_id bigint references public.contas_recebimento (id);

-- The stored lines take the one account of their bank, branch and number (the import has stored
-- them under the registered account's texts since lines were keyed by account); a line whose
-- account was deleted, or whose texts two accounts share, stays without one and is still found
-- by its bank and number.
do $$
declare
    sem_conta integer;
begin
    update public.extrato e
       set conta_id = c.id
      from (select min(r.id) as id, r.banco, r.agencia, r.numero
              from public.contas_recebimento r
             group by r.banco, r.agencia, r.numero
            having count(*) = 1) c
     where c.banco = e.banco and c.agencia = e.agencia and c.numero = e.numero;

    select count(*) into sem_conta from public.extrato where conta_id is null;
    raise notice 'extrato: % linhas sem conta cadastrada', sem_conta;
end
$$;

-- The account is part of the line's key: a checking and a savings line alike in all else are
-- two lines. Lines left without an account are compared among themselves.
alter table public.extrato drop constraint extrato_linha_key;
alter table public.extrato
    add constraint extrato_linha_key
    unique nulls not distinct (conta_id, banco, agencia, numero, descricao_chave, fitid,
                               documento, data, valor, ocorrencia);

-- A new line names its account; only the lines stored before may lack one.
create function public.lancamento_com_conta() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if new.conta_id is null then
        raise exception 'Lançamento sem conta cadastrada.' using errcode = 'PT409';
    end if;
    return new;
end
$$;
revoke all on function public.lancamento_com_conta() from anon, public;

create trigger lancamento_com_conta before insert on public.extrato
    for each row execute function public.lancamento_com_conta();

-- An account with lines is not deleted, as a register row that payments still name is not. The
-- register's column the rows name is a third argument (`descricao` when none is given).
create or replace function public.cadastro_em_uso() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
declare
    em_uso boolean;
begin
    -- The arguments: the table that names the register, its column, and the register's column
    -- it holds.
    execute format('select exists (select 1 from public.%I where %I = $1.%I)', tg_argv[0],
                   tg_argv[1], coalesce(tg_argv[2], 'descricao'))
        into em_uso using old;
    if em_uso then
        raise exception 'Não é possível apagar o registro porque há dados associados a ele. '
                        'Veja se existe a opção para inativá-lo.'
            using errcode = 'PT409';
    end if;
    return old;
end
$$;

create trigger em_uso_no_extrato before delete on public.contas_recebimento
    for each row execute function public.cadastro_em_uso('extrato', 'conta_id', 'id');
