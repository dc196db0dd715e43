-- Postal codes the local lookup answers for the demo (the demo patients' addresses use them).
set client_encoding = 'UTF8';
insert into standin.local_ceps (cep, logradouro, complemento, bairro, localidade, uf) values
    ('01001000', 'Praça da Sé', 'lado ímpar', 'Sé', 'São Paulo', 'SP'),
    ('01036000', 'Avenida São João', 'até 899 - lado ímpar', 'Centro', 'São Paulo', 'SP'),
    ('01310100', 'Avenida Paulista', 'de 612 a 1510 - lado par', 'Bela Vista', 'São Paulo', 'SP'),
    ('02012000', 'Rua Voluntários da Pátria', 'até 2499 - lado par', 'Santana', 'São Paulo', 'SP'),
    ('04538132', 'Avenida Brigadeiro Faria Lima', 'de 3253 ao fim - lado ímpar', 'Itaim Bibi', 'São Paulo', 'SP'),
    ('09015000', 'Rua Coronel Oliveira Lima', '', 'Centro', 'Santo André', 'SP'),
    ('11060001', 'Avenida Conselheiro Nébias', 'de 403 a 699 - lado par', 'Boqueirão', 'Santos', 'SP'),
    ('13015000', 'Rua Barão de Jaguara', 'até 1480 - lado par', 'Centro', 'Campinas', 'SP'),
    ('22021001', 'Avenida Atlântica', 'de 1662 a 2460 - lado par', 'Copacabana', 'Rio de Janeiro', 'RJ'),
    ('30130000', 'Avenida Afonso Pena', 'até 1211 - lado ímpar', 'Centro', 'Belo Horizonte', 'MG'),
    ('80010000', 'Rua XV de Novembro', 'até 699 - lado ímpar', 'Centro', 'Curitiba', 'PR'),
    ('04094050', 'Avenida Pedro Álvares Cabral', '', 'Ibirapuera', 'São Paulo', 'SP')
on conflict (cep) do nothing;
