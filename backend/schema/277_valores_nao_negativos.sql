-- Quantities, prices and values that count or price things are never negative: the windows
-- refuse a negative entry, and the back end refuses the same from any client. A stock entry or
-- exit moves at least one unit. Rows stored before these checks are left as they are (not
-- valid): the checks hold for every row written from now on.
alter table public.produtos_entrada
    add constraint produtos_entrada_quantidade_check check (quantidade > 0) not valid,
    add constraint produtos_entrada_preco_compra_check check (preco_compra >= 0) not valid;
alter table public.produtos_saida
    add constraint produtos_saida_quantidade_check check (quantidade > 0) not valid,
    add constraint produtos_saida_preco_custo_check check (preco_custo >= 0) not valid,
    add constraint produtos_saida_preco_venda_check check (preco_venda >= 0) not valid;
alter table public.cirurgia_produtos
    add constraint cirurgia_produtos_quantidade_check check (quantidade >= 0) not valid,
    add constraint cirurgia_produtos_preco_custo_check check (preco_custo >= 0) not valid,
    add constraint cirurgia_produtos_custo_na_cirurgia_check check (custo_na_cirurgia >= 0)
        not valid,
    add constraint cirurgia_produtos_valor_venda_check check (valor_venda >= 0) not valid,
    add constraint cirurgia_produtos_quantidade_gasta_check check (quantidade_gasta >= 0)
        not valid,
    add constraint cirurgia_produtos_valor_por_unidade_check check (valor_por_unidade >= 0)
        not valid;
alter table public.tipo_cirurgia_produtos
    add constraint tipo_cirurgia_produtos_quantidade_check check (quantidade >= 0) not valid;
alter table public.cirurgia_autorizacoes
    add constraint cirurgia_autorizacoes_quantidade_check check (quantidade >= 0) not valid,
    add constraint cirurgia_autorizacoes_quantidade_autorizada_check
        check (quantidade_autorizada >= 0) not valid,
    add constraint cirurgia_autorizacoes_valor_check check (valor >= 0) not valid;
alter table public.plano_de_saude_procedimentos
    add constraint plano_de_saude_procedimentos_custo_check check (custo >= 0) not valid,
    add constraint plano_de_saude_procedimentos_quantidade_check check (quantidade >= 0)
        not valid,
    add constraint plano_de_saude_procedimentos_valor_check check (valor >= 0) not valid,
    add constraint plano_de_saude_procedimentos_co_check check (co >= 0) not valid,
    add constraint plano_de_saude_procedimentos_repasse_fixo_check check (repasse_fixo >= 0)
        not valid;
alter table public.cirurgia_taxas
    add constraint cirurgia_taxas_valor_check check (valor >= 0) not valid;
alter table public.tipo_cirurgia_taxas
    add constraint tipo_cirurgia_taxas_valor_check check (valor >= 0) not valid;
alter table public.cirurgia_repasse
    add constraint cirurgia_repasse_valor_check check (valor >= 0) not valid;
alter table public.produtos
    add constraint produtos_qdade_minima_check check (qdade_minima >= 0) not valid;
alter table public.produtos_estoque
    add constraint produtos_estoque_preco_medio_check check (preco_medio >= 0) not valid;

-- A batch's balance may fall below zero by its exits (an exit is never refused for want of
-- stock), but no request sets it there: a correction typed as a negative balance is refused as
-- the checks above refuse their values. A save that sends a balance already below zero unchanged
-- passes.
create function public.estoque_digitado_nao_negativo() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    -- Entries and exits move the balance from their own triggers, one level down.
    if auth.uid() is not null and pg_trigger_depth() = 1 and new.estoque < 0
       and (tg_op = 'INSERT' or new.estoque <> old.estoque) then
        raise exception 'O estoque de um lote não pode ser negativo.'
            using errcode = 'check_violation';
    end if;
    return new;
end
$$;

create trigger estoque_digitado_nao_negativo before insert or update of estoque
    on public.produtos_estoque
    for each row execute function public.estoque_digitado_nao_negativo();
