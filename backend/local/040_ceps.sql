-- Postal codes the stand-in answers in place of the public lookup service (demo and tests).
create schema if not exists standin;

create table if not exists standin.local_ceps (
    cep char(8) primary key,
    logradouro text not null default '',
    complemento text not null default '',
    bairro text not null default '',
    localidade text not null default '',
    uf char(2) not null default ''
);

grant usage on schema standin to standin;
grant select on standin.local_ceps to standin;
