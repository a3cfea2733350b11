-- The mail templates of voucher types: which types a template serves (a list of codes), whether
-- it is active, whether its mails go without showing the form, and the sender, recipients,
-- subject and text it gives them. Other programs of the suite write the rows.
ALTER TABLE V_MA_EMAIL ADD
    CodigoActivador varchar(100)  NULL,
    baja            int           NULL,
    SinConfirmacion bit           NULL,
    De              varchar(150)  NULL,
    Para            varchar(500)  NULL,
    Asunto          varchar(150)  NULL,
    mensaje         varchar(4000) NULL
GO
