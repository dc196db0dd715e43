-- The rule of 304 (a version moves only with a change of another column) was written out in both
-- raisers, nova_versao and the record's own trigger, and one of them mended alone would have let
-- the record's version move on a save that changed nothing, or the other tables'. It is one
-- function now, which both call with the row as stored and as it is about to be.
-- Generated columns are left out of the comparison: a before trigger sees them still empty.
create function public.versao_apos_alteracao(antiga anyelement, nova anyelement) returns integer
language plpgsql stable
set search_path = ''
as $$
declare
    fora text[];
    armazenada jsonb := to_jsonb(antiga);
begin
    fora := array(select a.attname::text from pg_catalog.pg_attribute a
                    join pg_catalog.pg_type t on t.typrelid = a.attrelid
                   where t.oid = pg_catalog.pg_typeof(antiga) and a.attgenerated <> '')
            || 'versao'::text;
    if to_jsonb(nova) - fora = armazenada - fora then
        return (armazenada ->> 'versao')::integer;
    end if;
    return (armazenada ->> 'versao')::integer + 1;
end
$$;
-- The triggers run as the signed-in role, which calls it through them; anon never.
revoke all on function public.versao_apos_alteracao(anyelement, anyelement) from public, anon;
grant execute on function public.versao_apos_alteracao(anyelement, anyelement) to authenticated;

create or replace function public.nova_versao() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    new.versao := public.versao_apos_alteracao(old, new);
    return new;
end
$$;

-- The record's own rule of 273, with its version moved by the same function.
create or replace function public.prontuario_antes_de_alterar() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    new.versao := public.versao_apos_alteracao(old, new);
    -- Statements made outside a request (the owner's SQL) carry no caller and pass.
    if auth.uid() is null then
        return new;
    end if;
    if new.user_id is distinct from old.user_id then
        raise exception 'O profissional de um prontuário não pode ser trocado.'
            using errcode = '42501';
    end if;
    if (new.anamnese, new.biomicroscopia, new.mapeamento, new.observacoes, new.diagnostico,
        new.conduta, new.cid, new.esf_od, new.cil_od, new.eixo_od, new.av_l_od, new.av_tipo_od,
        new.adicao_od, new.av_p_od, new.esf_oe, new.cil_oe, new.eixo_oe, new.av_l_oe,
        new.av_tipo_oe, new.adicao_oe, new.av_p_oe, new.oculos_obs)
       is distinct from
       (old.anamnese, old.biomicroscopia, old.mapeamento, old.observacoes, old.diagnostico,
        old.conduta, old.cid, old.esf_od, old.cil_od, old.eixo_od, old.av_l_od, old.av_tipo_od,
        old.adicao_od, old.av_p_od, old.esf_oe, old.cil_oe, old.eixo_oe, old.av_l_oe,
        old.av_tipo_oe, old.adicao_oe, old.av_p_oe, old.oculos_obs)
       and not public.prontuario_editavel(old.id) then
        raise exception 'Este prontuário só pode ser alterado pelo seu profissional até o '
                        'meio-dia seguinte à consulta.'
            using errcode = '42501';
    end if;
    return new;
end
$$;
