-- The balance and average price of each batch follow from its entries and exits here, in the
-- back end, so that every station that records one moves the same row: two stations taking
-- from one batch at once each take their own units. Every change is one statement on the
-- batch's row (never read, then written), which the row's lock serialises.
--
-- Negative balances stay, shown as such: an exit is never refused for want of stock.

-- A correction names the version it loaded; an entry or exit recorded in between raises it,
-- so a balance typed over a stale one is not written.
alter table public.produtos_estoque add column versao integer not null default 0;

create trigger produtos_estoque_nova_versao before update on public.produtos_estoque
    for each row execute function public.nova_versao();

-- The batch an entry went into, so that deleting the entry takes its units from that batch
-- even after a correction renamed it.
alter table public.produtos_entrada
    add column produto_estoque_id bigint references public.produtos_estoque (id);

-- An entry adds its packages to the batch (made on its first entry; no batch number is the
-- batch ''). The average price weighs the old balance at its average against the purchase
-- price of the new packages; a batch with nothing left starts again from this purchase.
create function public.produtos_entrada_move_estoque() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
begin
    if tg_op in ('UPDATE', 'DELETE') and old.produto_estoque_id is not null then
        update public.produtos_estoque
           set estoque = estoque - coalesce(old.quantidade, 0)
         where id = old.produto_estoque_id;
    end if;
    if tg_op = 'DELETE' then
        return old;
    end if;

    insert into public.produtos_estoque as e (produto_id, lote, estoque, preco_medio, data_validade)
    values (new.produto_id, coalesce(new.lote, ''), coalesce(new.quantidade, 0),
            case when new.quantidade > 0 then coalesce(new.preco_compra, 0) / new.quantidade
                 else 0 end,
            new.data_validade)
    on conflict (produto_id, lote) do update
       set estoque = e.estoque + excluded.estoque,
           preco_medio = case
               when excluded.estoque <= 0 then e.preco_medio
               when e.estoque <= 0 then coalesce(new.preco_compra, 0) / excluded.estoque
               else (e.estoque * e.preco_medio + coalesce(new.preco_compra, 0))
                    / (e.estoque + excluded.estoque)
           end,
           data_validade = coalesce(excluded.data_validade, e.data_validade)
    returning e.id into new.produto_estoque_id;
    return new;
end
$$;

create trigger produtos_entrada_move_estoque before insert on public.produtos_entrada
    for each row execute function public.produtos_entrada_move_estoque();
create trigger produtos_entrada_corrige_estoque before update on public.produtos_entrada
    for each row
    when ((old.produto_id, old.lote, old.quantidade, old.preco_compra, old.data_validade)
          is distinct from
          (new.produto_id, new.lote, new.quantidade, new.preco_compra, new.data_validade))
    execute function public.produtos_entrada_move_estoque();
create trigger produtos_entrada_devolve_estoque after delete on public.produtos_entrada
    for each row execute function public.produtos_entrada_move_estoque();

-- An exit takes whole packages: a fraction opens one. Deleting the exit (also when its surgery
-- material goes) gives them back; changing its quantity or batch moves the difference.
create function public.produtos_saida_move_estoque() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
begin
    if tg_op = 'INSERT' then
        update public.produtos_estoque
           set estoque = estoque - ceil(coalesce(new.quantidade, 0))::integer
         where id = new.produto_estoque_id;
    elsif tg_op = 'DELETE' then
        update public.produtos_estoque
           set estoque = estoque + ceil(coalesce(old.quantidade, 0))::integer
         where id = old.produto_estoque_id;
    else
        update public.produtos_estoque
           set estoque = estoque
                   + case when id = old.produto_estoque_id
                          then ceil(coalesce(old.quantidade, 0))::integer else 0 end
                   - case when id = new.produto_estoque_id
                          then ceil(coalesce(new.quantidade, 0))::integer else 0 end
         where id in (old.produto_estoque_id, new.produto_estoque_id);
    end if;
    return null;
end
$$;

create trigger produtos_saida_move_estoque after insert or delete on public.produtos_saida
    for each row execute function public.produtos_saida_move_estoque();
create trigger produtos_saida_corrige_estoque after update on public.produtos_saida
    for each row
    when ((old.produto_estoque_id, old.quantidade) is distinct from
          (new.produto_estoque_id, new.quantidade))
    execute function public.produtos_saida_move_estoque();

-- The product register pages by name; the exits page by date; the batches' exits and entries
-- are found by batch when one is deleted or moved.
create index if not exists produtos_descricao_idx on public.produtos (descricao);
create index if not exists produtos_saida_data_idx on public.produtos_saida (data);
create index if not exists produtos_saida_estoque_idx on public.produtos_saida (produto_estoque_id);
create index if not exists produtos_entrada_estoque_idx on public.produtos_entrada (produto_estoque_id);
create index if not exists produtos_entrada_criada_idx on public.produtos_entrada (created_at);
