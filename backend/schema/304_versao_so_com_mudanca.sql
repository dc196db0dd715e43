-- A request that changed no column still raised the version: any client sending a row's version
-- alone (or saving it unchanged) moved it on, and the next save of the desk that loaded it, the
-- doctor's record included, was taken for a change made elsewhere and refused. The version now
-- moves only with a change of another column; otherwise it stays as stored, whatever was sent.
-- Generated columns are left out of the comparison: a before trigger sees them still empty.
create or replace function public.nova_versao() returns trigger
language plpgsql
set search_path = ''
as $$
declare
    fora text[];
begin
    fora := array(select a.attname::text from pg_catalog.pg_attribute a
                   where a.attrelid = tg_relid and a.attgenerated <> '') || 'versao'::text;
    if to_jsonb(new) - fora = to_jsonb(old) - fora then
        new.versao := old.versao;
    else
        new.versao := old.versao + 1;
    end if;
    return new;
end
$$;

-- The record's own rule of 273, with its version moved as above.
create or replace function public.prontuario_antes_de_alterar() returns trigger
language plpgsql
set search_path = ''
as $$
declare
    fora text[];
begin
    fora := array(select a.attname::text from pg_catalog.pg_attribute a
                   where a.attrelid = tg_relid and a.attgenerated <> '') || 'versao'::text;
    if to_jsonb(new) - fora = to_jsonb(old) - fora then
        new.versao := old.versao;
    else
        new.versao := old.versao + 1;
    end if;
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
