-- A surgery material whose "Uso em cirurgia" exit has been given keeps what the exit took from
-- the stock: its quantity, and a batch other than the exit's, change only after the exit is
-- cancelled (which gives the packages back). The surgical-room sheet locks the same on screen;
-- here a stale save from another station is refused too.
create function public.material_baixado_fica() returns trigger
language plpgsql
set search_path = ''
as $$
declare
    saida public.produtos_saida;
begin
    -- Statements made outside a request (the seed, the owner's SQL) carry no caller and pass.
    if auth.uid() is null then
        return new;
    end if;
    select * into saida from public.produtos_saida where cirurgia_produto_id = old.id;
    if found
       and (new.quantidade is distinct from old.quantidade
            or (new.produto_estoque_id is distinct from old.produto_estoque_id
                and new.produto_estoque_id is distinct from saida.produto_estoque_id)
            or (new.lote is distinct from old.lote
                and coalesce(new.lote, '') <> coalesce(saida.lote, ''))) then
        raise exception 'A baixa deste material já foi feita: cancele a baixa antes de alterar a '
                        'quantidade ou o lote.'
            using errcode = 'PT409';
    end if;
    return new;
end
$$;

create trigger material_baixado_fica
    before update of quantidade, produto_estoque_id, lote on public.cirurgia_produtos
    for each row execute function public.material_baixado_fica();
