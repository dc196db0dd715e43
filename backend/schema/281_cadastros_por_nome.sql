-- Payments and statement lines name their payment type, account, expense place and chart entry
-- by its description, not by id: a register row whose description they still carry is not
-- deleted (the register offers to deactivate it instead), or those rows would name nothing.
create function public.cadastro_em_uso() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
declare
    em_uso boolean;
begin
    -- The arguments: the table that names the register and its column.
    execute format('select exists (select 1 from public.%I where %I = $1)', tg_argv[0], tg_argv[1])
        into em_uso using old.descricao;
    if em_uso then
        raise exception 'Não é possível apagar o registro porque há dados associados a ele.'
            using errcode = 'PT409';
    end if;
    return old;
end
$$;
revoke all on function public.cadastro_em_uso() from anon, public;

create trigger em_uso_nos_pagamentos before delete on public.tipo_pagamento
    for each row execute function public.cadastro_em_uso('cirurgia_pagamento', 'tipo_pagamento');
create trigger em_uso_nos_pagamentos before delete on public.contas_recebimento
    for each row execute function public.cadastro_em_uso('cirurgia_pagamento', 'conta');
create trigger em_uso_no_extrato before delete on public.extrato_local_da_despesa
    for each row execute function public.cadastro_em_uso('extrato', 'local_da_despesa');
create trigger em_uso_no_extrato before delete on public.extrato_plano_de_contas
    for each row execute function public.cadastro_em_uso('extrato', 'tipo_de_despesa');

-- Where the windows pick a row by its description (payment types, bank accounts, surgery
-- types, active products), a second row of the same description could never be chosen: a new
-- or renamed row equal to another, case and accents aside, is refused. Repeats stored before
-- stay as they are; the other registers keep taking repeats.
create function public.descricao_unica() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
declare
    repetida boolean;
    -- The products compare active rows only: an inactive product is picked by no window.
    so_ativos boolean := coalesce(tg_argv[1] = 'ativos', false);
begin
    if tg_op = 'UPDATE' and new.descricao is not distinct from old.descricao then
        return new;
    end if;
    if so_ativos and not (to_jsonb(new) ->> 'ativo')::boolean then
        return new;
    end if;
    execute format('select exists (select 1 from public.%I where id <> $1 and '
                   'lower(public.sem_acentos(btrim(descricao))) = '
                   'lower(public.sem_acentos(btrim($2)))%s)',
                   tg_argv[0], case when so_ativos then ' and ativo' else '' end)
        into repetida using new.id, new.descricao;
    if repetida then
        raise exception 'Não é possível inserir o dado porque ele já existe no sistema.'
            using errcode = 'PT409';
    end if;
    return new;
end
$$;
revoke all on function public.descricao_unica() from anon, public;

create trigger descricao_unica before insert or update of descricao on public.tipo_pagamento
    for each row execute function public.descricao_unica('tipo_pagamento');
create trigger descricao_unica before insert or update of descricao on public.contas_recebimento
    for each row execute function public.descricao_unica('contas_recebimento');
create trigger descricao_unica before insert or update of descricao on public.tipo_cirurgia_taxas
    for each row execute function public.descricao_unica('tipo_cirurgia_taxas');
create trigger descricao_unica before insert or update of descricao on public.produtos
    for each row execute function public.descricao_unica('produtos', 'ativos');
